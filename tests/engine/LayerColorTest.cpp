/*
 * Checks that a colour layer splits the given colour into node colour and opacity, fills the
 * window when no size is given, and can be resized afterwards without moving.
 */
#include <gtest/gtest.h>

#include "engine/scene/LayerColor.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

TEST(LayerColorTest, TakesItsColourAndOpacityFromTheGivenColourAndTheWindowSize) {
    // The app comes first because building the table below creates the layers, and those without a
    // size take the window's 480 by 320.
    HeadlessApp app(Size(480, 320));
    struct Case {
        const char* name;
        LayerColor* layer;
        Color3B color;
        uint8_t opacity;
        Size size;
    };
    const Case cases[] = {
        {"dim veil", LayerColor::create(Color4B(0, 0, 0, 150)), Color3B::BLACK, 150, Size(480, 320)},
        {"transparent blocker", LayerColor::create(Color4B(0, 0, 0, 0)), Color3B::BLACK, 0, Size(480, 320)},
        {"sized panel", LayerColor::create(Color4B(56, 56, 56, 255), 200, 100), Color3B(56, 56, 56), 255,
         Size(200, 100)},
        {"default", LayerColor::create(), Color3B::BLACK, 0, Size(480, 320)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.layer, nullptr);
        EXPECT_EQ(c.layer->getColor(), c.color);
        EXPECT_EQ(c.layer->getOpacity(), c.opacity);
        EXPECT_EQ(c.layer->getContentSize(), c.size);
        EXPECT_EQ(c.layer->getPosition(), Vec2::ZERO);
    }
    LayerColor* layer = cases[2].layer;
    layer->changeWidth(50);
    // Changing the width leaves the height at 100.
    EXPECT_EQ(layer->getContentSize(), Size(50, 100));
    layer->changeWidthAndHeight(10, 20);
    // The box still starts at the origin, so resizing moves the far edges alone.
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 10, 20));
}

}  // namespace
