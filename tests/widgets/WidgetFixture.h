// What the widget tests share: a headless app of 960 x 640 points running one scene, plain
// rectangles to build buttons from, and a search path holding the game's font names.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Types.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "tests/support/HeadlessApp.h"

namespace engine {
class Scene;
class Sprite;
}  // namespace engine

namespace widgets_test {

class WidgetFixture : public ::testing::Test {
protected:
    static constexpr float WIDTH = 960;
    static constexpr float HEIGHT = 640;

    void SetUp() override;
    void TearDown() override;

    // A textureless sprite of that size and colour.
    static engine::Sprite* rectangle(float width, float height,
                                     const engine::Color3B& color = engine::Color3B::WHITE);
    // Writes a one-coloured PNG of that size into the data folder, under `name`.
    void writePicture(const std::string& name, int width, int height, const engine::Color4B& color) const;
    // A sprite frame of a whole new one-coloured picture.
    void addFrame(const std::string& frameName, int width, int height, const engine::Color4B& color) const;
    engine::Scene* scene() const { return scene_; }
    // Steps that many frames of 1/60 s.
    void advanceFrames(int frames);
    // Draws the running scene offscreen at the window's size; then pixel() reads it (points
    // from the bottom left).
    void draw();
    engine::Color4B pixel(float x, float y) const;

    std::unique_ptr<testing_support::HeadlessApp> app_;
    engine::Scene* scene_ = nullptr;
    std::string dataFolder_;
    std::shared_ptr<engine::FontLibrary> fonts_;
    std::unique_ptr<engine::OffscreenSurface> canvas_;
    std::unique_ptr<engine::SceneRenderer> renderer_;
};

// Colours compared channel by channel within a tolerance.
::testing::AssertionResult near(const engine::Color4B& actual, const engine::Color4B& expected,
                                int tolerance = 3);

// The frames that `seconds` take at 60 frames a second.
int framesOf(float seconds);

}  // namespace widgets_test
