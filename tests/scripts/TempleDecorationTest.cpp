// The temple's view decorations and its ending.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "StoryLayer.h"
#include "TempleActionManager.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using testing_support::HeadlessApp;

// Runs the temple's decoration steps directly on a fixture view, in place of the view's own
// description. names() keeps the child order, so a comparison also pins which picture lies over
// which.
class TempleDecorationTest : public ScriptTest {
protected:
    TempleDecorationTest() : ScriptTest("temple") {}

    static void decorate(const std::string& key, MainSprite* view) {
        TempleActionManager::getInstance()->backAction(key, view);
    }
    static std::vector<std::string> names(engine::Node* view) {
        std::vector<std::string> found;
        for (engine::Node* child : view->getChildren())
            found.push_back(child->getName());
        return found;
    }
};

// Runs the same step with and without flag 13, which decides the red arm's picture, the length of
// a pass and the number of strikes in it.
TEST_F(TempleDecorationTest, TheMonkeysStrikeTheirBlocksTheRedOneOnlyWithFlagThirteen) {
    struct Case {
        bool redMonkey;
        std::vector<std::string> children;
        // Seconds until the movement starts over.
        float pass;
        // How often poku.mp3 plays in one pass.
        int strikesPerPass;
    };
    const Case cases[] = {
        {false,
         {"sup_33_green_wood.png", "sup_33_red_wood.png", "sup_33_green_arm.png", "sup_33_green_body.png",
          "sup_33_red_arm_none.png", "sup_33_red_body.png"},
         1.35f,
         1},
        {true,
         {"sup_33_green_wood.png", "sup_33_red_wood.png", "sup_33_green_arm.png", "sup_33_green_body.png",
          "sup_33_red_arm.png", "sup_33_red_body.png"},
         9.1f,
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redMonkey ? "with flag 13" : "without flag 13");
        TearDown();
        SetUp();
        if (c.redMonkey)
            setFlags({13});
        // The two blocks are there beforehand and so lead the list of children; the step adds the
        // arms and bodies after them.
        FixtureView* view = makeView(33, {"sup_33_green_wood.png", "sup_33_red_wood.png"});
        decorate("monkey", view);
        EXPECT_EQ(names(view), c.children);
        engine::Node* arm = view->getChildByName("sup_33_green_arm.png");
        EXPECT_NEAR(arm->getPositionX(), 64, 0.01f);
        // The first strike lands at 0.15 s: the arm is down at -60 degrees and the sound has just
        // played. The block then swells to 1.05 and is back to its size at 0.35 s.
        advance(0.15f);
        EXPECT_NEAR(arm->getRotation(), -60, 0.01f);
        EXPECT_EQ(played("poku.mp3"), 1);
        advance(0.1f);
        EXPECT_NEAR(view->getChildByName("sup_33_green_wood.png")->getScaleX(), 1.05f, 0.001f);
        advance(0.1f);
        EXPECT_NEAR(view->getChildByName("sup_33_green_wood.png")->getScaleX(), 1, 0.001f);
        // 0.35 s have gone by, so this stops one frame short of the pass's end: for 1.35 s, 21 +
        // 59 = 80 of 81 frames.
        advance(c.pass - 0.35f - HeadlessApp::FRAME);
        EXPECT_EQ(played("poku.mp3"), c.strikesPerPass);
        EXPECT_NEAR(arm->getRotation(), 0, 0.01f);
        // Eleven frames: one to finish the pass, nine to the next strike at 0.15 s and one to
        // spare.
        advance(0.15f + 2 * HeadlessApp::FRAME);
        EXPECT_EQ(played("poku.mp3"), c.strikesPerPass + 1) << "a new pass";
    }
}

TEST_F(TempleDecorationTest, TheLightsBlinkInTheirOrder) {
    FixtureView* view = makeView(37);
    decorate("light", view);
    ASSERT_EQ(view->getChildrenCount(), 4u);
    // After a pause of 1 s, blinks of 0.4 s: lights 1, 2, 0, 3, 3, 0.
    const int order[6] = {1, 2, 0, 3, 3, 0};
    // Lands in the middle of the first blink, which lasts from 1.0 to 1.4 s; steps of 0.4 s then
    // hit the middle of the later ones.
    advance(1.2f + HeadlessApp::FRAME);
    for (int slot = 0; slot < 6; ++slot) {
        for (int i = 0; i < 4; ++i) {
            const int opacity = view->getChildByName("sup_37_" + std::to_string(i) + ".png")->getOpacity();
            // The light of the slot before is left unchecked. Slot 0 has none before it and falls
            // back to its own light, so the other three must be dark.
            if (i == order[slot]) {
                EXPECT_GT(opacity, 200) << "slot " << slot;
            } else if (i != order[slot > 0 ? slot - 1 : 0]) {
                EXPECT_EQ(opacity, 0) << "slot " << slot << " light " << i;
            }
        }
        advance(0.4f);
    }
    // The loop ended at 3.6 s; one more makes 4.6 s, which is 1.2 s into the second pass of 3.4 s
    // and so again the middle of light 1's blink.
    advance(1);
    EXPECT_GT(view->getChildByName("sup_37_1.png")->getOpacity(), 200) << "a new pass after 3.4 s";
}

TEST_F(TempleDecorationTest, TheMiceHopAcrossAndBackBehindTheirCover) {
    FixtureView* view = makeView(27);
    decorate("mouse", view);
    ASSERT_EQ(view->getChildrenCount(), 7u);
    EXPECT_EQ(view->getChildren().back()->getName(), "sup_27_cover.png");
    engine::Node* first = view->getChildren()[0];
    // Six mice come before the cover. They are taken by index, as the sixth bears the name
    // sup_27_1.png and not one with its own number.
    engine::Node* last = view->getChildren()[5];
    EXPECT_EQ(first->getName(), "sup_27_0.png");
    EXPECT_EQ(last->getName(), "sup_27_1.png");
    EXPECT_FLOAT_EQ(first->getPositionX(), 100);
    EXPECT_NEAR(first->getPositionY(), 36.3f, 0.01f);
    // Mouse i sets off 1.5 + 0.25 i s after the start and runs for 3 s.
    advance(4.5f);
    // At 4.5 s the first mouse has just arrived (1.5 + 3), while the sixth set off at 2.75 s and
    // needs until 5.75 s.
    EXPECT_NEAR(first->getPositionX(), 0, 0.01f);
    EXPECT_NEAR(first->getPositionY(), 36.3f, 0.01f);
    EXPECT_NEAR(first->getScaleX(), 1, 0.001f);
    EXPECT_GT(last->getPositionX(), 0) << "still running";
    // One sound for the whole group, not one per mouse: by now all six have set off.
    EXPECT_EQ(played("nyu.mp3"), 1);
    advance(3.35f);
    // 7.85 s after the start; a scale of -1 mirrors the picture.
    EXPECT_NEAR(first->getScaleX(), -1, 0.001f) << "turned round for the way back";
    advance(4.15f);
    EXPECT_NEAR(first->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(first->getScaleX(), 1, 0.001f);
    // At 12 s the last mouse is home as well, and the way back has added one more sound.
    EXPECT_NEAR(last->getPositionX(), 100, 0.01f);
    EXPECT_EQ(played("nyu.mp3"), 2);
}

// Flag 33 is read when the step runs, so the second view gets the small tanuki. The third has no
// such overlay: the step must cope with that and add nothing.
TEST_F(TempleDecorationTest, TheTanukiIsSmallOnceItHasCome) {
    FixtureView* before = makeView(5, {"sup_5_tanuki.png"});
    decorate("tanuki", before);
    EXPECT_FLOAT_EQ(before->getChildByName("sup_5_tanuki.png")->getScale(), 1);
    setFlags({33});
    FixtureView* after = makeView(5, {"sup_5_tanuki.png"});
    decorate("tanuki", after);
    EXPECT_FLOAT_EQ(after->getChildByName("sup_5_tanuki.png")->getScale(), 0.5f);
    FixtureView* bare = makeView(5);
    decorate("tanuki", bare);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
}

TEST_F(TempleDecorationTest, TheClearViewEndsTheGameThroughItsStories) {
    FixtureView* view = makeView(9);
    // No tap on the view is needed: decorating it is enough to start the stories and the 5 s fade.
    decorate("clear", view);
    expectEndingChain(5);
}

TEST_F(TempleDecorationTest, TheClearViewDoesNotEndTheGameAgainInTheMinigame) {
    // The start flag has to be set before the step runs, since that is when the ending would
    // begin.
    playMinigame();
    FixtureView* view = makeView(9);
    decorate("clear", view);
    // Waits the full 3 s, giving a late story time to come. A story that cannot be dismissed yet
    // would also go unread here, hence the separate search for the layer.
    EXPECT_EQ(readStory(3), "");
    EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr);
    EXPECT_EQ(runningFade(), nullptr);
}

}  // namespace
}  // namespace script_test
