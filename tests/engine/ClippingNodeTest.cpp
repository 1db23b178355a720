/*
 * Checks which world points a clipping node lets through and how it carries its stencil along,
 * then checks the draw node that can serve as such a stencil. Most tests build a small scene in a
 * headless app and ask for single points instead of comparing pixels. One test advances the app's
 * time to see when actions scheduled on the stencil run. The draw node test works on recorded
 * shapes directly, without a scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// A 100 x 100 textureless sprite centred on (200, 200) of the clipping node.
Sprite* squareStencil() {
    Sprite* stencil = Sprite::create();
    stencil->setTextureRect(Rect(0, 0, 100, 100));
    stencil->setPosition(Vec2(200, 200));
    return stencil;
}

TEST(ClippingNodeTest, ChildrenShowInsideTheStencilOrOutsideItWhenInverted) {
    HeadlessApp app;
    ClippingNode* clipping = ClippingNode::create(squareStencil());
    ASSERT_NE(clipping, nullptr);
    EXPECT_FLOAT_EQ(clipping->getAlphaThreshold(), 1);
    // The default threshold of 1 is confirmed first, then lowered to 0 for the point checks.
    clipping->setAlphaThreshold(0);
    Scene* scene = Scene::create();
    scene->addChild(clipping);
    app.runScene(scene);

    struct Case {
        const char* name;
        Vec2 point;
        bool inside;
    };
    // The square covers 150 to 250 on both axes. Points exactly on its corners count as inside,
    // while one unit beyond an edge is outside.
    const Case cases[] = {
        {"centre", Vec2(200, 200), true},
        {"lower-left corner", Vec2(150, 150), true},
        {"upper-right corner", Vec2(250, 250), true},
        {"just left", Vec2(149, 200), false},
        {"just above", Vec2(200, 251), false},
        {"far away", Vec2(0, 0), false},
    };
    for (const bool inverted : {false, true}) {
        clipping->setInverted(inverted);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inverted ? " (inverted)" : ""));
            // Inverting flips each expectation: the centre is inside, so it shows normally and is
            // hidden when inverted, and the far point does the opposite.
            EXPECT_EQ(clipping->containsWorldPoint(c.point), c.inside != inverted);
        }
    }
}

TEST(ClippingNodeTest, StencilFollowsTheClippingNodesTransformAndItsOwn) {
    HeadlessApp app;
    Sprite* stencil = squareStencil();
    ClippingNode* clipping = ClippingNode::create(stencil);
    clipping->setPosition(Vec2(100, 50));
    clipping->setScale(2);
    Scene* scene = Scene::create();
    scene->addChild(clipping);
    app.runScene(scene);

    // Stencil spans (150..250) locally: (400..600, 350..550) in the world.
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(401, 351)));
    EXPECT_FALSE(clipping->containsWorldPoint(Vec2(399, 400)));

    // The stencil is moved while already in use, so the clipping area must be worked out from its
    // current transform and not from one stored earlier.
    stencil->setPosition(Vec2(300, 200));  // now (250..350) locally: (600..800) in x
    EXPECT_FALSE(clipping->containsWorldPoint(Vec2(500, 450)));
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(700, 450)));

    // The centre maps to 300 * 2 + 100 = 700 and 200 * 2 + 50 = 450, and turning about it leaves
    // that point inside.
    stencil->setRotation(45);
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(700, 450)));
    // The square's corner turned away: the old corner point is now outside.
    EXPECT_FALSE(clipping->containsWorldPoint(Vec2(605, 355)));
}

TEST(ClippingNodeTest, ADrawNodeStencilClipsToItsShapes) {
    HeadlessApp app;
    DrawNode* triangle = DrawNode::create();
    const std::vector<Vec2> outline = {Vec2(0, 0), Vec2(100, 0), Vec2(0, 100)};
    triangle->drawPolygon(outline, Color4F::WHITE, 0, Color4F(0, 0, 0, 0));
    ClippingNode* clipping = ClippingNode::create(triangle);
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(10, 10)));
    // The slanted edge is x + y = 100, and 80 + 80 = 160 lies beyond it.
    EXPECT_FALSE(clipping->containsWorldPoint(Vec2(80, 80)));  // inside the bounds, outside the shape
    EXPECT_EQ(clipping->getStencil(), triangle);
}

TEST(ClippingNodeTest, WithoutAStencilNothingIsClipped) {
    HeadlessApp app;
    ClippingNode* clipping = ClippingNode::create();
    ASSERT_NE(clipping, nullptr);
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(-1000, 5)));
    // Inverting has no effect without a stencil: everything stays visible instead of everything
    // being hidden.
    clipping->setInverted(true);
    EXPECT_TRUE(clipping->containsWorldPoint(Vec2(-1000, 5)));
}

TEST(ClippingNodeTest, StencilRunsWhileTheClippingNodeIsInTheScene) {
    HeadlessApp app;
    // Holds its own reference, because the stencil is still inspected after the clipping node has
    // switched to another one.
    RefPtr<Sprite> stencil(squareStencil());
    ClippingNode* clipping = ClippingNode::create(stencil.get());
    int ticks = 0;
    stencil->schedule([&](float) { ++ticks; }, "tick");
    EXPECT_FALSE(stencil->isRunning());

    Scene* scene = Scene::create();
    scene->addChild(clipping);
    app.runScene(scene);
    EXPECT_TRUE(stencil->isRunning());
    app.advance(0.1f);
    EXPECT_GT(ticks, 0);

    // Keeps the node alive while it has no parent. The matching release comes only after it has
    // been added to the scene again.
    clipping->retain();
    // Removal without cleanup stops the stencil from running, so its tick count must stand still
    // while time advances.
    clipping->removeFromParentAndCleanup(false);
    EXPECT_FALSE(stencil->isRunning());
    const int stopped = ticks;
    app.advance(0.1f);
    EXPECT_EQ(ticks, stopped);

    // A new stencil of a running clipping node starts running at once; the old one stops.
    scene->addChild(clipping);
    clipping->release();
    Sprite* next = squareStencil();
    clipping->setStencil(next);
    EXPECT_TRUE(next->isRunning());
    EXPECT_FALSE(stencil->isRunning());

    // Removed with cleanup, the clipping node stops what its stencil had scheduled.
    int nextTicks = 0;
    next->schedule([&](float) { ++nextTicks; }, "tick");
    clipping->retain();
    clipping->removeFromParentAndCleanup(true);
    // Back in the scene the stencil may run again, so a count of zero shows that the cleanup
    // dropped the schedule and did not merely pause it.
    scene->addChild(clipping);
    clipping->release();
    app.advance(0.1f);
    EXPECT_EQ(nextTicks, 0);
}

TEST(DrawNodeTest, RecordsItsShapesAndKnowsWhereTheyAre) {
    HeadlessApp app;
    DrawNode* drawing = DrawNode::create();
    ASSERT_NE(drawing, nullptr);
    EXPECT_FLOAT_EQ(drawing->getLineWidth(), 2);
    drawing->drawSegment(Vec2(0, 0), Vec2(100, 0), 5, Color4F(0.2f, 0.2f, 0.8f, 1));
    drawing->drawDot(Vec2(200, 200), 10, Color4F::WHITE);
    drawing->drawSolidRect(Vec2(300, 0), Vec2(340, 20), Color4F::BLACK);
    const Vec2 square[] = {Vec2(0, 300), Vec2(50, 300), Vec2(50, 350), Vec2(0, 350)};
    drawing->drawPolygon(square, 4, Color4F(0, 0, 0, 0), 2, Color4F::WHITE);  // outline only
    drawing->drawPolygon(square, 2, Color4F::WHITE, 0, Color4F::WHITE);       // too few points
    // Five draw calls leave four primitives, since a polygon of two points is not recorded.
    ASSERT_EQ(drawing->getPrimitives().size(), 4u);
    EXPECT_EQ(drawing->getPrimitives()[0].kind, DrawNode::Kind::SEGMENT);
    EXPECT_FLOAT_EQ(drawing->getPrimitives()[0].radius, 5);

    struct Case {
        const char* name;
        Vec2 point;
        bool on;
    };
    // Distances decide the close cases: (104, 0) is 4 past the segment's end with radius 5, (207,
    // 207) is about 9.9 from the dot's centre with radius 10, and (208, 208) is about 11.3.
    const Case cases[] = {
        {"on the segment", Vec2(50, 4), true},
        {"past the segment's round end", Vec2(104, 0), true},
        {"beside the segment", Vec2(50, 6), false},
        {"in the dot", Vec2(207, 207), true},
        {"outside the dot", Vec2(208, 208), false},
        {"in the solid rect", Vec2(320, 10), true},
        {"outside the solid rect", Vec2(341, 10), false},
        {"on an outline", Vec2(25, 301), true},
        {"inside an unfilled outline", Vec2(25, 325), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(drawing->containsPoint(c.point), c.on);
    }
    // Line thickness counts towards the bounds. The segment's radius sets the lower left to (-5,
    // -5), the rect ends at x = 340, and the outline ends at y = 350 + 2, giving 345 by 357.
    EXPECT_EQ(drawing->getGeometryBounds(), Rect(-5, -5, 345, 357));
    drawing->clear();
    EXPECT_TRUE(drawing->getPrimitives().empty());
    EXPECT_EQ(drawing->getGeometryBounds(), Rect::ZERO);
}

}  // namespace
