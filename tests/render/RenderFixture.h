// What the render tests share: a headless app, the real image decoder and fonts, an offscreen
// picture of the window's size, and pictures written to a folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/UniqueFolder.h"

namespace render_testing {

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int WIDTH = 200;
    static constexpr int HEIGHT = 300;

    void SetUp() override;
    void TearDown() override;

    // Draws the running scene into the offscreen picture.
    void draw();
    engine::Color4B pixel(int x, int y) const { return canvas_->pixelAt(x, y); }
    // Writes a PNG whose pixel (x, y) (y counted from the top, as files store it) is `paint`'s.
    std::string writePicture(const std::string& name, int width, int height,
                             const std::function<engine::Color4B(int x, int y)>& paint);
    std::string folder() const { return folder_->path(); }
    // A particle file of white particles rising from their emitter for a second or so.
    static engine::ValueMap whiteParticleFile();

    std::unique_ptr<testing_support::HeadlessApp> app_;
    std::shared_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::OffscreenSurface> canvas_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
    std::unique_ptr<testing_support::UniqueFolder> folder_;
};

// Colours compared channel by channel within a tolerance, named in the failure message.
::testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected,
                                int tolerance = 3);

}  // namespace render_testing
