/*
 * Checks the rounded box from the inside out: the curve that fills in one corner, the outline made
 * of four such corners, and the pixels left after clipping. The outline is read back from the
 * stencil of the clipping node, where it is expected as a single primitive. The same numbers, a
 * box of 100 x 60 with a radius of 20, serve both for the outline and for the drawn box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "RoundedBoxSprite.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Color4B;
using engine::Vec2;
using widgets_test::near;

namespace {

const Color4B kBackground(0, 0, 80, 255);

class RoundedBoxSpriteTest : public widgets_test::WidgetFixture {};

// Returns an empty list when the stencil is not a draw node or does not hold exactly one
// primitive, so the caller's size check fails instead of a null pointer being used. The list is
// static because the function returns a reference; otherwise the reference belongs to the stencil
// and lasts as long as it does.
const std::vector<Vec2>& outlineOf(engine::ClippingNode* mask) {
    auto* stencil = dynamic_cast<engine::DrawNode*>(mask->getStencil());
    static const std::vector<Vec2> none;
    if (!stencil || stencil->getPrimitives().size() != 1)
        return none;
    return stencil->getPrimitives().front().points;
}

TEST_F(RoundedBoxSpriteTest, TheMaskHasFourNPlusOnePointsCentredAndClosed) {
    RoundedBoxSprite* box = RoundedBoxSprite::create();
    for (int segments : {1, 4, 10}) {
        engine::ClippingNode* mask = box->createRoundedRectMaskNode(engine::Size(100, 60), 20, segments);
        const std::vector<Vec2>& outline = outlineOf(mask);
        ASSERT_EQ(outline.size(), static_cast<std::size_t>(4 * segments + 1)) << segments;
        EXPECT_EQ(outline.front(), outline.back()) << segments;
        // The outline is centred on the origin: (0, 20) - (50, 30) = (-50, -10).
        EXPECT_EQ(outline.front(), Vec2(-50, -10)) << segments << ": (0, r) moved by half the size";
        // Each corner starts on its first control point.
        EXPECT_EQ(outline[segments], Vec2(30, -30)) << segments;
        // A corner adds as many points as there are segments, so corners begin at multiples of
        // that number. With 4 segments they begin at 0, 4, 8 and 12, and point 16 repeats point 0.
        EXPECT_EQ(outline[2 * segments], Vec2(50, 10)) << segments;
        EXPECT_EQ(outline[3 * segments], Vec2(-30, 30)) << segments;
        for (const Vec2& point : outline) {
            // The small margin allows for rounding in the curve's arithmetic.
            EXPECT_LE(std::abs(point.x), 50.0001f) << segments;
            EXPECT_LE(std::abs(point.y), 30.0001f) << segments;
        }
    }
    // Zero segments give the same count as one: 4 * 1 + 1 = 5.
    EXPECT_EQ(outlineOf(box->createRoundedRectMaskNode(engine::Size(100, 60), 20, 0)).size(), 5u)
        << "no corner without a point";
}

TEST_F(RoundedBoxSpriteTest, TheCurveTakesNPointsFromItsStartAndLeavesItsEnd) {
    RoundedBoxSprite* box = RoundedBoxSprite::create();
    // The value (-1, -1) lies off the curve, so an element that was not written can be recognised.
    std::vector<Vec2> points(6, Vec2(-1, -1));
    // Writing starts at index 1 and takes 4 points, indexes 1 to 4; elements 0 and 5 must stay as
    // they were.
    box->appendCubicBezier(1, points, Vec2(0, 0), Vec2(0, 10), Vec2(10, 10), Vec2(10, 0), 4);
    EXPECT_EQ(points[0], Vec2(-1, -1));
    EXPECT_EQ(points[1], Vec2(0, 0));
    // Index 3 is the third point, t = 2 / 4. There x = (3 * 10 + 10) / 8 = 5 and y = (3 * 10 + 3 *
    // 10) / 8 = 7.5.
    EXPECT_FLOAT_EQ(points[3].x, 5);  // t = 1/2: the middle of a symmetric curve
    EXPECT_FLOAT_EQ(points[3].y, 7.5f);
    EXPECT_EQ(points[5], Vec2(-1, -1)) << "the end point is not written";
}

TEST_F(RoundedBoxSpriteTest, TheBoxIsClippedToItsRoundedCorners) {
    scene()->addChild(engine::LayerColor::create(kBackground));
    RoundedBoxSprite* box = RoundedBoxSprite::create();
    box->setParam(engine::Size(100, 60), engine::Color3B(255, 0, 0), 20, 8, "", engine::Color3B::WHITE, 12);
    box->setPosition(300, 300);
    scene()->addChild(box);
    draw();
    // The box covers x 250 to 350 and y 270 to 330. The corner spots lie inside that rectangle but
    // outside the curve: (252, 272) is 18 points away from the corner's centre (270, 290) on both
    // axes, about 25.5 in all, beyond the radius of 20.
    const struct {
        const char* what;
        float x, y;
        Color4B expected;
    } spots[] = {
        {"the centre", 300, 300, {255, 0, 0, 255}},
        {"the middle of the bottom edge", 300, 272, {255, 0, 0, 255}},
        {"the middle of the left edge", 252, 300, {255, 0, 0, 255}},
        {"the cut-off bottom-left corner", 252, 272, kBackground},
        {"the cut-off top-right corner", 348, 328, kBackground},
        {"outside", 360, 300, kBackground},
    };
    for (const auto& spot : spots)
        EXPECT_TRUE(near(pixel(spot.x, spot.y), spot.expected, 2)) << spot.what;
}

}  // namespace
