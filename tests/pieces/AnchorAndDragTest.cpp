/*
 * Checks how two kinds of picture piece take their geometry from a view of 640 x 704 points. The
 * anchor tests create a sprite from a pair of fractions, hang it under a parent and compare its
 * rectangle in world coordinates, so the parent's own place counts as well. The drag tests build a
 * piece from a map of values and read its getters without adding it to the view. Both groups end
 * with a frame that cannot be found, for which create has to return null.
 */
#include <gtest/gtest.h>

#include "AnchorSprite.h"
#include "DragSprite.h"
#include "PieceFixture.h"
#include "engine/scene/Node.h"

namespace pieces_test {
namespace {

using engine::Rect;
using engine::Size;
using engine::Value;
using engine::Vec2;
using testing_support::HeadlessApp;

// Compares the four numbers one by one with a tolerance of a few units in the last place, since
// products such as 0.2 * 704 need not be exact in float. A failed EXPECT does not stop the test,
// so one call can report several wrong numbers, and `what` tells which case they belong to.
void expectRect(const Rect& expected, const Rect& actual, const std::string& what) {
    EXPECT_FLOAT_EQ(expected.origin.x, actual.origin.x) << what;
    EXPECT_FLOAT_EQ(expected.origin.y, actual.origin.y) << what;
    EXPECT_FLOAT_EQ(expected.size.width, actual.size.width) << what;
    EXPECT_FLOAT_EQ(expected.size.height, actual.size.height) << what;
}

using AnchorSpriteTest = PieceTest;

TEST_F(AnchorSpriteTest, PinsThePictureToTheSameFractionsOfItsParent) {
    // piece_anchor_0.png is 16 x 12 points; the parent is the 640 x 704 view.
    struct Case {
        const char* name;
        Vec2 anchor;
        Rect world;
    };
    // The fractions act twice, as the place in the parent and as the point of the picture put
    // there, which keeps the picture inside. For 0.25, 0.75 the place is 160, 528; taking off 0.25
    // * 16 and 0.75 * 12 gives the origin 156, 519.
    const Case cases[] = {
        {"centre", Vec2(0.5f, 0.5f), Rect(312, 346, 16, 12)},
        {"lower left", Vec2(0, 0), Rect(0, 0, 16, 12)},
        {"upper right", Vec2(1, 1), Rect(624, 692, 16, 12)},
        {"a quarter", Vec2(0.25f, 0.75f), Rect(156, 519, 16, 12)},
    };
    for (const Case& c : cases) {
        AnchorSprite* sprite = AnchorSprite::create(c.anchor, kViewSize, "piece_anchor_0.png");
        ASSERT_NE(sprite, nullptr) << c.name;
        view->addChild(sprite);
        EXPECT_EQ(sprite->getName(), "piece_anchor_0.png") << c.name;
        EXPECT_EQ(view->getChildByName("piece_anchor_0.png"), sprite) << c.name;
        expectRect(c.world, HeadlessApp::worldRect(sprite), c.name);
        // The cases share one frame name, so the sprite has to leave before the next one comes;
        // otherwise the lookup by name could find the older one.
        sprite->removeFromParent();
    }
}

TEST_F(AnchorSpriteTest, APictureAsLargeAsItsParentCoversItForEveryAnchor) {
    // piece_anchor_1.png is 64 x 70 points.
    engine::Node* parent = engine::Node::create();
    parent->setContentSize(Size(64, 70));
    parent->setPosition(100, 50);
    view->addChild(parent);
    // With equal sizes the place in the parent and the shift of the picture cancel out, as in 0.3
    // * 64 - 0.3 * 64 = 0, so the fractions make no difference.
    for (const Vec2 anchor : {Vec2(0, 0), Vec2(1, 1), Vec2(0.3f, 0.8f)}) {
        AnchorSprite* sprite = AnchorSprite::create(anchor, parent->getContentSize(), "piece_anchor_1.png");
        ASSERT_NE(sprite, nullptr);
        parent->addChild(sprite);
        expectRect(HeadlessApp::worldRect(parent), HeadlessApp::worldRect(sprite),
                   "anchor " + std::to_string(anchor.x) + ", " + std::to_string(anchor.y));
        sprite->removeFromParent();
    }
}

TEST_F(AnchorSpriteTest, TheFixtureEntriesPinTheirPicturesToTheViewsCorners) {
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::ValueMap place = entry("anchorSprites", i);
        const Vec2 anchor(engine::valueAt(place, "x").asFloat(), engine::valueAt(place, "y").asFloat());
        AnchorSprite* sprite =
            AnchorSprite::create(anchor, kViewSize, engine::valueAt(place, "name").asString());
        ASSERT_NE(sprite, nullptr) << i;
        view->addChild(sprite);
    }
    EXPECT_EQ(HeadlessApp::worldRect(view->getChildByName("piece_anchor_0.png")).origin, Vec2(0, 0));
    const Rect upper = HeadlessApp::worldRect(view->getChildByName("piece_anchor_1.png"));
    EXPECT_EQ(Vec2(upper.getMaxX(), upper.getMaxY()), Vec2(640, 704));
}

TEST_F(AnchorSpriteTest, AMissingFrameGivesNoSpriteAndALogLine) {
    EXPECT_EQ(AnchorSprite::create(Vec2(0.5f, 0.5f), kViewSize, "piece_absent.png"), nullptr);
    EXPECT_TRUE(app->logged("piece_absent.png"));
    EXPECT_TRUE(view->getChildren().empty());
}

using DragSpriteTest = PieceTest;

TEST_F(DragSpriteTest, ReadsItsGeometryAsFractionsOfTheView) {
    struct Case {
        const char* name;
        engine::ValueMap entry;
        Vec2 position;
        Rect endRect;
        float borderRight;
        float borderBottom;
        Vec2 selectedDistance;
        std::string endFileName;
    };
    // Without "border_right" the border is the full width, 640, while a 0 that is present stays 0;
    // the last case keeps the two apart. In the case with every key, 320 is half the width and
    // 140.8 a fifth of the height.
    const Case cases[] = {
        {"only a place", entry("dragSprites", 0), Vec2(320, 176), Rect(0, 0, 0, 0), 640, 0, Vec2(0, 0), ""},
        {"every key", entry("dragSprites", 1), Vec2(160, 352), Rect(320, 352, 160, 176), 320, 140.8f,
         Vec2(0, 35.2f), "piece_drag_end.png"},
        {"border keys of 0",
         map({{"name", Value("piece_drag_0.png")}, {"border_right", Value(0)}, {"border_bottom", Value(0)}}),
         Vec2(0, 0), Rect(0, 0, 0, 0), 0, 0, Vec2(0, 0), ""},
    };
    for (const Case& c : cases) {
        DragSprite* piece = DragSprite::create(c.entry, kViewSize);
        ASSERT_NE(piece, nullptr) << c.name;
        EXPECT_EQ(piece->getPosition(), c.position) << c.name;
        EXPECT_EQ(piece->getDefaultPosition(), c.position) << c.name;
        expectRect(c.endRect, piece->getEndRect(), c.name);
        EXPECT_FLOAT_EQ(piece->getBorderRight(), c.borderRight) << c.name;
        EXPECT_FLOAT_EQ(piece->getBorderBottom(), c.borderBottom) << c.name;
        EXPECT_FLOAT_EQ(piece->getSelectedDistance().x, c.selectedDistance.x) << c.name;
        EXPECT_FLOAT_EQ(piece->getSelectedDistance().y, c.selectedDistance.y) << c.name;
        EXPECT_EQ(piece->getEndFileName(), c.endFileName) << c.name;
        EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.name;
        // Unlike an anchor sprite, a drag piece does not take the name of its picture, so it
        // cannot be looked up by frame name.
        EXPECT_EQ(piece->getName(), "") << c.name;
    }
}

TEST_F(DragSpriteTest, AMissingFrameGivesNoPiece) {
    EXPECT_EQ(DragSprite::create(map({{"name", Value("piece_absent.png")}}), kViewSize), nullptr);
    // An entry without "name" ends the same way as one that names an absent frame.
    EXPECT_EQ(DragSprite::create(engine::ValueMap(), kViewSize), nullptr);
}

}  // namespace
}  // namespace pieces_test
