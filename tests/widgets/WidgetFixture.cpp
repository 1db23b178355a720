/*
 * Gives each widget test a headless app with a running scene, a temporary data folder and, on
 * demand, an off-screen canvas to read pixels from. SetUp must run before the helpers, since
 * pictures are written to the folder it makes and frames are stepped through the app it starts.
 * Drawing and label measuring share one font library, so text is measured with the fonts it is
 * drawn with. TearDown undoes the global settings, which would otherwise reach the next test.
 */
#include "tests/widgets/WidgetFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/base/PngEncoder.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SdlImageDecoder.h"
#include "engine/render/TtfFontMeasurer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace widgets_test {

void WidgetFixture::SetUp() {
    engine::SdlImageDecoder::install();
    fonts_ = std::make_shared<engine::FontLibrary>();
    app_ = std::make_unique<testing_support::HeadlessApp>(engine::Size(WIDTH, HEIGHT));
    // After the harness, which installs a measurer of its own: sizes from the renderer's fonts.
    engine::Label::setFontMeasurer(std::make_shared<engine::TtfFontMeasurer>(fonts_));
    // The game's font is title data; the fallback font stands in for it under its name.
    dataFolder_ = app_->writablePath() + "data/";
    // Also creates the data folder itself, which writePicture() needs.
    std::filesystem::create_directories(dataFolder_ + "fonts");
    // With an error code the copy does not throw, and a failure ends SetUp with a readable
    // message.
    std::error_code error;
    std::filesystem::copy_file(engine::FontLibrary::DEFAULT_FALLBACK_FONT,
                               dataFolder_ + "fonts/TanukiMagic.ttf", error);
    ASSERT_FALSE(error) << error.message();
    // Lets widgets load the pictures by bare name, such as "thumb.png".
    engine::FileUtils::getInstance()->addSearchPath(dataFolder_);
    scene_ = engine::Scene::create();
    app_->runScene(scene_);
}

void WidgetFixture::TearDown() {
    // Dropped before the app goes, so that no pointer to a dead scene is left behind.
    scene_ = nullptr;
    // The order matters: the scene renderer draws through the canvas's SDL renderer and so must go
    // before the canvas.
    renderer_.reset();
    canvas_.reset();
    app_.reset();
    // The measurer is a global setting that shares ownership of the fonts, so it must be cleared
    // for the reset below to free them.
    engine::Label::setFontMeasurer(nullptr);
    engine::SdlImageDecoder::uninstall();
    fonts_.reset();
}

void WidgetFixture::draw() {
    // Made on the first draw and then reused, so tests that check no pixels need no surface. A
    // failed assertion leaves just this method, not the test that called it; pixel() then finds no
    // canvas.
    if (!canvas_) {
        canvas_ = engine::OffscreenSurface::create(static_cast<int>(WIDTH), static_cast<int>(HEIGHT));
        ASSERT_NE(canvas_, nullptr);
        renderer_ = std::make_unique<engine::SceneRenderer>(canvas_->getRenderer(), fonts_);
    }
    renderer_->drawScene(engine::Director::getInstance()->getRunningScene());
    SDL_RenderPresent(canvas_->getRenderer());
}

engine::Color4B WidgetFixture::pixel(float x, float y) const {
    // Coordinates are cut to whole pixels. Before the first draw the result is a default colour
    // and not an error.
    return canvas_ ? canvas_->pixelAt(static_cast<int>(x), static_cast<int>(y)) : engine::Color4B();
}

::testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected,
                                int tolerance) {
    // The channels are widened to int, so a difference such as 10 - 20 is -10 and does not wrap
    // around. The tolerance applies to each channel by itself, alpha included.
    const auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
        close(actual.a, expected.a))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ", " << int(actual.a)
           << ") is not within " << tolerance << " of (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ", " << int(expected.a) << ")";
}

engine::Sprite* WidgetFixture::rectangle(float width, float height, const engine::Color3B& color) {
    // No picture is loaded: the texture rectangle alone gives the sprite its size, and the colour
    // tints it.
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, width, height));
    sprite->setColor(color);
    return sprite;
}

void WidgetFixture::writePicture(const std::string& name, int width, int height,
                                 const engine::Color4B& color) const {
    // Four bytes for each pixel, red, green, blue and alpha: a 120 x 60 picture takes 28800 bytes.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    const std::vector<uint8_t> png =
        engine::PngEncoder::encodeRGBA(static_cast<uint32_t>(width), static_cast<uint32_t>(height), rgba);
    ASSERT_FALSE(png.empty());
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(png, dataFolder_ + name)) << name;
}

void WidgetFixture::addFrame(const std::string& frameName, int width, int height,
                             const engine::Color4B& color) const {
    // The prefix keeps the picture from being found as a file under the frame's own name, so a
    // widget that asks for the frame has to get it from the cache.
    const std::string file = "frame-" + frameName;
    writePicture(file, width, height, color);
    engine::SpriteFrame* frame = engine::SpriteFrame::create(
        dataFolder_ + file, engine::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    // Stops here on failure, so a null frame is not put into the cache.
    ASSERT_NE(frame, nullptr) << frameName;
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, frameName);
}

void WidgetFixture::advanceFrames(int frames) {
    // A count of zero or less steps nothing.
    for (int frame = 0; frame < frames; ++frame)
        app_->step();
}

int framesOf(float seconds) {
    // The app is taken to run at 60 frames a second: 0.25 s is 15 frames and 0.05 s is 3. Rounding
    // matters because a product just under a whole number would lose a frame if it were cut off.
    return static_cast<int>(std::lround(seconds * 60));
}

}  // namespace widgets_test
