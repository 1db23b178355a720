#include "tests/widgets/WidgetFixture.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/render/FontLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace widgets_test {

void WidgetFixture::SetUp() {
    app_ = std::make_unique<testing_support::HeadlessApp>(engine::Size(WIDTH, HEIGHT));
    // The game's font is title data; the fallback font stands in for it under its name.
    dataFolder_ = app_->writablePath() + "data/";
    std::filesystem::create_directories(dataFolder_ + "fonts");
    std::error_code error;
    std::filesystem::copy_file(engine::FontLibrary::DEFAULT_FALLBACK_FONT,
                               dataFolder_ + "fonts/TanukiMagic.ttf", error);
    ASSERT_FALSE(error) << error.message();
    engine::FileUtils::getInstance()->addSearchPath(dataFolder_);
    scene_ = engine::Scene::create();
    app_->runScene(scene_);
}

void WidgetFixture::TearDown() {
    scene_ = nullptr;
    app_.reset();
}

engine::Sprite* WidgetFixture::rectangle(float width, float height, const engine::Color3B& color) {
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, width, height));
    sprite->setColor(color);
    return sprite;
}

void WidgetFixture::advanceFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame)
        app_->step();
}

int framesOf(float seconds) {
    return static_cast<int>(std::lround(seconds * 60));
}

}  // namespace widgets_test
