#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/render/RendererCaptureBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

class RendererCaptureBackendTest : public render_testing::RenderFixture {};

TEST_F(RendererCaptureBackendTest, TheCaptureIsAPngOfTheWindowShowingTheRunningScene) {
    auto* director = engine::Director::getInstance();
    // The backend gets the fixture's font library, the one the label measurer also uses.
    director->setCaptureBackend(std::make_shared<engine::RendererCaptureBackend>(fonts_));
    auto* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(250, 120, 10, 255), 100, 100));
    app_->runScene(scene);

    bool called = false;
    bool reportedOk = false;
    std::string reportedPath;
    // The callback writes to locals by reference, so the step that completes the capture has to
    // happen before the test returns.
    director->captureScreen(
        [&](bool ok, const std::string& path) {
            called = true;
            reportedOk = ok;
            reportedPath = path;
        },
        "screenshot.png");
    app_->step();

    // The values below mean nothing unless the callback ran, so the test stops here if it did not.
    ASSERT_TRUE(called);
    EXPECT_TRUE(reportedOk);
    // A bare file name is placed in the writable folder, and the callback gets the full path.
    EXPECT_EQ(reportedPath, engine::FileUtils::getInstance()->getWritablePath() + "screenshot.png");
    SDL_Surface* read = IMG_Load(reportedPath.c_str());
    ASSERT_NE(read, nullptr) << IMG_GetError();
    EXPECT_EQ(read->w, WIDTH);
    EXPECT_EQ(read->h, HEIGHT);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    // The layer fills the bottom-left 100x100 points: in the file, the rows near the bottom.
    const auto* inside = static_cast<const uint8_t*>(rgba->pixels) + (HEIGHT - 50) * rgba->pitch + 50 * 4;
    // Row 250 from the top is y 49 from the bottom, inside the layer's 0 to 99.
    EXPECT_EQ(inside[0], 250);
    EXPECT_EQ(inside[1], 120);
    EXPECT_EQ(inside[2], 10);
    // Row 20 and column 150 are above and to the right of the layer, so none of its red 250 may
    // appear.
    const auto* outside = static_cast<const uint8_t*>(rgba->pixels) + 20 * rgba->pitch + 150 * 4;
    EXPECT_EQ(outside[0], 0);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(read);
}

// A run writes many captures of the same scene: its pictures are uploaded by the first alone,
// and a capture at a new window size still draws them.
TEST_F(RendererCaptureBackendTest, CapturesOfOneRunUploadEachPictureOnce) {
    auto* director = engine::Director::getInstance();
    const auto capture = std::make_shared<engine::RendererCaptureBackend>(fonts_);
    director->setCaptureBackend(capture);
    const std::string picture =
        writePicture("green.png", 8, 8, [](int, int) { return engine::Color4B(20, 200, 40, 255); });
    auto* scene = engine::Scene::create();
    auto* sprite = engine::Sprite::create(picture);
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(50, 50);
    // Drawn stretched, as a room's pictures are at a small window.
    sprite->setScale(4);
    scene->addChild(sprite);
    app_->runScene(scene);

    struct Shot {
        const char* name;
        engine::Size window;
        int uploads;
    };
    const Shot shots[] = {
        {"the first capture", engine::Size(WIDTH, HEIGHT), 1},
        {"a second one", engine::Size(WIDTH, HEIGHT), 0},
        {"a third one", engine::Size(WIDTH, HEIGHT), 0},
        {"one at another size", engine::Size(100, 120), 1},
    };
    for (const Shot& shot : shots) {
        const std::string path = folder() + shot.name + std::string(".png");
        ASSERT_TRUE(capture->capture(shot.window, path)) << shot.name;
        EXPECT_EQ(capture->getLastFrameStats().textureUploads, shot.uploads) << shot.name;
        SDL_Surface* read = IMG_Load(path.c_str());
        ASSERT_NE(read, nullptr) << shot.name;
        EXPECT_EQ(read->w, static_cast<int>(shot.window.width)) << shot.name;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        // Near the stretched sprite's right edge, 50 points up from the bottom; and past it.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + (rgba->h - 50) * rgba->pitch;
        EXPECT_EQ(row[64 * 4 + 1], 200) << shot.name;
        EXPECT_EQ(row[70 * 4 + 1], 0) << shot.name;
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(read);
    }
}

TEST_F(RendererCaptureBackendTest, AnUnwritablePlaceReportsFalse) {
    auto* director = engine::Director::getInstance();
    director->setCaptureBackend(std::make_shared<engine::RendererCaptureBackend>(fonts_));
    app_->runScene(engine::Scene::create());
    int calls = 0;
    // Starts as true, so the false expected below can only come from the callback.
    bool reportedOk = true;
    director->captureScreen(
        [&](bool ok, const std::string&) {
            ++calls;
            reportedOk = ok;
        },
        "/proc/no-such-place/shot.png");
    app_->step();
    // A failure must be reported once: neither swallowed nor repeated.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(reportedOk);
}

}  // namespace
