/*
 * Sets up and takes down what a render test needs, and supplies its drawing and picture helpers.
 * SetUp installs the decoder and font measurer globally, then builds a canvas and a renderer on
 * it. A test runs a scene in the app, calls draw() and reads pixels from the canvas. The label
 * measurer and the scene renderer share one font library, so text is laid out with the same fonts
 * it is drawn with.
 */
#include "tests/render/RenderFixture.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/render/PngWriter.h"
#include "engine/render/SdlImageDecoder.h"
#include "engine/render/TtfFontMeasurer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace render_testing {

void RenderFixture::SetUp() {
    engine::SdlImageDecoder::install();
    fonts_ = std::make_shared<engine::FontLibrary>();
    app_ = std::make_unique<testing_support::HeadlessApp>(engine::Size(WIDTH, HEIGHT));
    // After the harness, which installs a measurer of its own: sizes from the renderer's fonts.
    engine::Label::setFontMeasurer(std::make_shared<engine::TtfFontMeasurer>(fonts_));
    canvas_ = engine::OffscreenSurface::create(WIDTH, HEIGHT);
    // The renderer below is built from the canvas, so SetUp must stop here if there is none.
    // GoogleTest still runs TearDown then, where resetting an empty pointer does nothing.
    ASSERT_NE(canvas_, nullptr);
    renderer_ = std::make_unique<engine::SceneRenderer>(canvas_->getRenderer(), fonts_);
    folder_ = std::make_unique<testing_support::UniqueFolder>("escape-render");
}

// Takes things down from the dependent to what it depends on: the renderer uses the canvas's SDL
// renderer, so it goes first.
void RenderFixture::TearDown() {
    renderer_.reset();
    canvas_.reset();
    app_.reset();
    // The caches are shared by the whole process. Emptying them keeps frames and textures of one
    // test out of the next.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
    // The measurer is global too and was built on fonts_, so it is removed before that pointer is
    // released.
    engine::Label::setFontMeasurer(nullptr);
    engine::SdlImageDecoder::uninstall();
    fonts_.reset();
    folder_.reset();
}

// Does not advance time, so a test can change a node and draw again at the same moment.
void RenderFixture::draw() {
    renderer_->drawScene(engine::Director::getInstance()->getRunningScene());
    SDL_RenderPresent(canvas_->getRenderer());
}

std::string RenderFixture::writePicture(const std::string& name, int width, int height,
                                        const std::function<engine::Color4B(int x, int y)>& paint) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        // The pitch is the length of a row in bytes and may be more than 4 * width, so rows are
        // found with it.
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            const engine::Color4B color = paint(x, y);
            // RGBA32 stores the channels as bytes in this order, so pixel x starts at byte 4 * x.
            row[4 * x] = color.r;
            row[4 * x + 1] = color.g;
            row[4 * x + 2] = color.b;
            row[4 * x + 3] = color.a;
        }
    }
    const std::string path = folder() + name;
    // A failed write marks the test as failed but still returns the path.
    EXPECT_TRUE(engine::PngWriter::write(surface, path));
    SDL_FreeSurface(surface);
    return path;
}

// Returns a new map on each call, so a test may overwrite entries without affecting others.
engine::ValueMap RenderFixture::whiteParticleFile() {
    engine::ValueMap file;
    // Each number is held as a double, including whole ones such as the 40 particles.
    const std::pair<const char*, double> numbers[] = {
        {"maxParticles", 40},
        {"duration", -1},
        {"angle", 90},
        {"angleVariance", 40},
        {"speed", 60},
        {"speedVariance", 20},
        {"particleLifespan", 1},
        {"particleLifespanVariance", 0.3},
        {"startParticleSize", 10},
        {"finishParticleSize", 4},
        {"sourcePositionVariancex", 6},
        {"startColorRed", 1},
        {"startColorGreen", 1},
        {"startColorBlue", 1},
        {"startColorAlpha", 1},
        {"finishColorRed", 1},
        {"finishColorGreen", 1},
        {"finishColorBlue", 1},
        {"finishColorAlpha", 1},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 771},
    };
    for (const auto& [key, value] : numbers)
        file[key] = engine::Value(value);
    return file;
}

::testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected,
                                int tolerance) {
    // The limit is inclusive and applies to each channel alone, alpha too. With tolerance 3, 252
    // matches 255 and 251 does not.
    const bool close =
        std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance;
    if (close)
        return ::testing::AssertionSuccess();
    // The int casts make the channels print as numbers, since a byte-sized value would be printed
    // as a character.
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
           << "), expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
           << int(expected.a) << ")";
}

}  // namespace render_testing
