// The guest house's view decorations and its item step in the close-up.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "GuestHouseActionManager.h"
#include "PopUpLayer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

// Checks what the guest house script adds to a view on entry and what its "sw" item step does in
// the close-up. Each test sets the flags or the minigame first, because they decide what is built,
// then calls the step and moves the clock to chosen points of the animation. Most of the evidence
// is the opacity, scale or position of overlays found by their file names. The map test also
// carries state from one entry to the next: the first drawing sets flag 35, and the second entry
// depends on it.
class GuestHouseDecorationTest : public ScriptTest {
protected:
    GuestHouseDecorationTest() : ScriptTest("guesthouse") {}

    static void decorate(const std::string& key, MainSprite* view) {
        GuestHouseActionManager::getInstance()->backAction(key, view);
    }
    // A missing overlay gives -1, which no opacity can be, so it is not mistaken for one that is
    // there but faded out. The value is the node's own opacity, without its parents' share.
    static int opacityOf(MainSprite* view, const std::string& name) {
        engine::Node* node = view->getChildByName(name);
        return node ? node->getOpacity() : -1;
    }
};

TEST_F(GuestHouseDecorationTest, TheLightsBlinkInTheirOrderOnceLit) {
    // Flag 25 is not set yet, so the step must add nothing; a second view is made afterwards
    // because the flag is needed before the entry.
    FixtureView* dark = makeView(25);
    decorate("light", dark);
    EXPECT_EQ(dark->getChildrenCount(), 0u);
    setFlags({25});
    FixtureView* view = makeView(25);
    decorate("light", view);
    ASSERT_EQ(view->getChildrenCount(), 7u);
    // After a pause of 1 s each light blinks for 0.3 s, in the order 3, 4, 0, 5, 6, 1, 2.
    const int order[7] = {3, 4, 0, 5, 6, 1, 2};
    // The pause of 1 s plus half a blink of 0.3 s: each sample falls in the middle of a blink,
    // well away from the change to the next light.
    advance(1.15f);
    for (int slot = 0; slot < 7; ++slot) {
        const std::string lit = "sup_25_" + std::to_string(order[slot]) + ".png";
        EXPECT_EQ(opacityOf(view, lit), 255) << "slot " << slot;
        for (int other : order) {
            // The other six have to be dark at the same moment, which proves that the blinks do
            // not overlap.
            if (other != order[slot]) {
                EXPECT_EQ(opacityOf(view, "sup_25_" + std::to_string(other) + ".png"), 0)
                    << slot << "/" << other;
            }
        }
        advance(0.3f);
    }
    // The loop ends at 1.15 + 7 * 0.3 = 3.25 s, so this is 4.25 s. A pass takes 1 + 7 * 0.3 = 3.1
    // s, and after the next pause light 3 is lit from 4.1 s to 4.4 s.
    advance(1);
    EXPECT_EQ(opacityOf(view, "sup_25_3.png"), 255) << "a new pass";
}

TEST_F(GuestHouseDecorationTest, TheCatsOfViewSevenMeowWithTheirVoices) {
    FixtureView* view = makeView(7);
    decorate("cat", view);
    ASSERT_EQ(view->getChildrenCount(), 12u);
    // The voice starts small, at a tenth of its size, and has grown to full size by 1.5 s.
    engine::Node* voice = view->getChildByName("sup_7_voice_0.png");
    EXPECT_FLOAT_EQ(voice->getScale(), 0.1f);
    EXPECT_FLOAT_EQ(voice->getPositionX(), 15);
    advance(1.5f);
    EXPECT_NEAR(voice->getScale(), 1, 0.001f);
    EXPECT_EQ(opacityOf(view, "sup_7_0_1.png"), 128) << "half way through its fade";
    EXPECT_EQ(played("cat_0.mp3"), 1);
    // A pass: a pause of 1 s and six meows of 3.5 s.
    advance(22 - 1.5f);
    EXPECT_EQ(played("cat_0.mp3"), 6);
    EXPECT_EQ(opacityOf(view, "sup_7_0_0.png"), 255);
    // At 23.1 s the pause of the second pass is just over, so exactly one more meow has sounded.
    advance(1.1f);
    EXPECT_EQ(played("cat_0.mp3"), 7);
}

TEST_F(GuestHouseDecorationTest, TheCatsOfOtherViewsFadeInAndOut) {
    FixtureView* view = makeView(6);
    decorate("cat", view);
    ASSERT_EQ(view->getChildrenCount(), 4u);
    // Cat 0 is full at 2 s and gone at 4 s, when cat 2 is full: one fades in as the other leaves.
    // The cats here make no sound, unlike those of view 7.
    advance(2);
    EXPECT_EQ(opacityOf(view, "sup_6_0.png"), 255);
    advance(2);
    EXPECT_EQ(opacityOf(view, "sup_6_0.png"), 0);
    EXPECT_EQ(opacityOf(view, "sup_6_2.png"), 255) << "cat 2 comes second";
    EXPECT_EQ(played("cat_0.mp3"), 0);
}

TEST_F(GuestHouseDecorationTest, TheMapShowsAnErrorBeforeFlagThirtyFour) {
    FixtureView* view = makeView(16);
    decorate("map", view);
    engine::Node* error = view->getChildByName("sup_16_error.png");
    ASSERT_NE(error, nullptr);
    // At 0.5 s the mark is still tiny and invisible; 0.3 s later it has reached full size and
    // opacity.
    advance(0.5f);
    EXPECT_NEAR(error->getScale(), 0.1f, 0.001f);
    EXPECT_EQ(error->getOpacity(), 0);
    advance(0.3f);
    EXPECT_NEAR(error->getScale(), 1, 0.001f);
    EXPECT_EQ(error->getOpacity(), 255);
    // Flag 35 stands for a finished drawing, so the error must not set it.
    EXPECT_FALSE(DataManager::sharedManager()->getEnableFlagWithFlagID(35));
}

TEST_F(GuestHouseDecorationTest, TheRouteIsDrawnInSevenSecondsOnceAndAtOnceLater) {
    setFlags({34});
    // Counted before the view is added: plus 2 means the view and the layer, plus 1 the view
    // alone.
    const std::size_t sceneChildren = scene()->getChildrenCount();
    FixtureView* view = makeView(16);
    decorate("map", view);
    EXPECT_EQ(scene()->getChildrenCount(), sceneChildren + 2) << "the view and the blocking layer";
    // The line has no name to search by, so it is taken as the view's last child and the cast
    // confirms its type.
    auto* line = dynamic_cast<engine::DrawNode*>(view->getChildren().back());
    ASSERT_NE(line, nullptr);
    // Half of the 7 s gives half of the 120 pieces.
    advance(3.5f);
    EXPECT_EQ(line->getPrimitives().size(), 60u);
    // Stops two frames short of 7 s, where all the pieces are drawn but the flag is not set yet;
    // the three frames after that cross the end.
    advance(3.5f - 2 * testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(line->getPrimitives().size(), 120u);
    EXPECT_FALSE(DataManager::sharedManager()->getEnableFlagWithFlagID(35));
    advance(3 * testing_support::HeadlessApp::FRAME);
    EXPECT_TRUE(DataManager::sharedManager()->getEnableFlagWithFlagID(35));
    EXPECT_EQ(played("pinpon.mp3"), 2);
    EXPECT_EQ(scene()->getChildrenCount(), sceneChildren + 1) << "the layer is lifted";
    const auto& last = line->getPrimitives().back();
    // The route's end in a view of 100 by 110: x is 0.7675 * 100 = 76.75 and y is 0.67 * 110 =
    // 73.7.
    EXPECT_NEAR(last.points[1].x, (0.2275f + 0.36f + 0.18f) * 100, 0.01f);
    EXPECT_NEAR(last.points[1].y, (0.24f + 0.11f + 0.16f + 0.16f) * 110, 0.01f);
    EXPECT_NEAR(last.radius, 1.2f, 0.001f);

    // The old view has to go first, or the count of scene children below would be one too high.
    view->removeFromParent();
    FixtureView* again = makeView(16);
    decorate("map", again);
    auto* drawn = dynamic_cast<engine::DrawNode*>(again->getChildren().back());
    ASSERT_NE(drawn, nullptr);
    // Flag 35 is now set, so the whole route is there without a frame being run, in 5 pieces
    // instead of 120.
    EXPECT_EQ(drawn->getPrimitives().size(), 5u);
    EXPECT_EQ(scene()->getChildrenCount(), sceneChildren + 1) << "no layer";
}

TEST_F(GuestHouseDecorationTest, TheMouseRunsOnlyInTheMinigame) {
    // Outside the minigame the step must neither hide the mouse nor add the cover.
    FixtureView* outside = makeView(46, {"sup_46_mistake.png"});
    decorate("mouse", outside);
    EXPECT_EQ(outside->getChildrenCount(), 1u);
    EXPECT_EQ(opacityOf(outside, "sup_46_mistake.png"), 255);
    outside->removeFromParent();

    playMinigame();
    FixtureView* view = makeView(46, {"sup_46_mistake.png"});
    decorate("mouse", view);
    EXPECT_NE(view->getChildByName("sup_46_cover.png"), nullptr);
    EXPECT_EQ(opacityOf(view, "sup_46_mistake.png"), 0);
    DataManager* data = DataManager::sharedManager();
    // The mouse comes out 2.1 s after the entry: the flag is still 0 at 2 s, and the extra frame
    // below makes sure that the step due at 2.1 s has run.
    advance(2);
    EXPECT_EQ(data->getTemporaryFlag("mouse").asInt(), 0);
    advance(0.1f + testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(data->getTemporaryFlag("mouse").asInt(), 1);
    EXPECT_NEAR(view->getChildByName("sup_46_mistake.png")->getPositionX(), 60, 0.01f);
    EXPECT_EQ(opacityOf(view, "sup_46_mistake.png"), 255);
}

TEST_F(GuestHouseDecorationTest, TheLightStepInTheCloseUpQueuesFlagTwentyFive) {
    PopUpLayer* closeUp = PopUpLayer::create();
    ASSERT_NE(closeUp, nullptr);
    // The picture is fitted to this area: a width of 200 over a picture width of 100 gives the
    // scale of 2 expected below, and the first two numbers give its position.
    closeUp->setMainRect(engine::Rect(480, 300, 200, 220));
    // The veil starts visible, so that its later 0 is a change the step has made.
    closeUp->setOpacity(150);
    engine::Sprite* frame = engine::Sprite::create();
    closeUp->frameSprite = frame;
    closeUp->addChild(frame);
    scene()->addChild(closeUp);
    Completion done;
    EXPECT_TRUE(GuestHouseActionManager::getInstance()->itemAction("sw", closeUp, completion(done)));
    // The flag is queued as soon as the step is accepted, long before the animation completes.
    EXPECT_EQ(closeUp->pendingFlagIDs, std::vector<int>{25});
    engine::Node* picture = closeUp->getChildByName("back_33.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), 2);
    EXPECT_EQ(picture->getPosition(), engine::Vec2(480, 300));
    for (int i = 0; i < 7; ++i) {
        engine::Node* overlay = closeUp->getChildByName("sup_33_" + std::to_string(i) + ".png");
        ASSERT_NE(overlay, nullptr) << i;
        EXPECT_FLOAT_EQ(overlay->getScale(), 2);
        EXPECT_EQ(overlay->getPosition(), engine::Vec2(480, 300));
    }
    // The picture fades in over 1 s, the overlays blink for 2.4 s; then the veil and the frame go.
    advance(3.4f + testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(closeUp->getOpacity(), 0);
    EXPECT_EQ(frame->getOpacity(), 0);
    EXPECT_EQ(sounds(), std::vector<std::string>{"pinpon.mp3"});
    // The layer's own opacity is already 0 here, so this also shows that the picture does not fade
    // along with the veil.
    EXPECT_EQ(testing_support::HeadlessApp::displayedOpacity(picture), 255) << "still shown";
    EXPECT_EQ(done.calls, 0);
    advance(2);
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
    // 3.4 s up to the fading of the veil and 2 s more make 5.4 s, with one frame allowed for
    // rounding.
    EXPECT_NEAR(done.frame, framesOf(5.4f), 1);
    EXPECT_EQ(picture->getOpacity(), 0);
}

}  // namespace
}  // namespace script_test
