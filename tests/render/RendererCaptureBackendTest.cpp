/*
 * Tests screen capture from the request to the file on disk. A capture backend is given to the
 * director, a scene is run, and the capture is asked for with a callback and a file name. One step
 * of the app must then be enough for the callback to have run. The first test opens the reported
 * file and checks its size and colours, the second checks that a failed write is reported.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/platform/FileUtils.h"
#include "engine/render/RendererCaptureBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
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
