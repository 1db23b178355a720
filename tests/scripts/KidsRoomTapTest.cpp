// The kids' room's tap steps: the whiteboard's handle, the propeller switch, the marker, the
// eggs, the pendulum, and the three ball games with their score lamps and stories.
#include <gtest/gtest.h>

#include <algorithm>

#include "DataManager.h"
#include "KidsRoomActionManager.h"
#include "engine/scene/ClippingNode.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;
using testing_support::HeadlessApp;

// Most tests tap once and compare the state shortly before and after a known moment. Where the
// step relies on a decoration, as with the whiteboard's window, backAction has to run on the view
// first.
class KidsRoomTapTest : public ScriptTest {
protected:
    KidsRoomTapTest() : ScriptTest("kidsroom") {}

    void tap(const std::string& key, MainSprite* view, Completion& done) {
        KidsRoomActionManager::getInstance()->touchAction(key, view, completion(done));
    }
    // The whole value is returned and not just its number, so a test can tell a flag that was set
    // to 0 from one that was never set.
    static engine::Value temporary(const char* key) {
        return DataManager::sharedManager()->getTemporaryFlag(key);
    }
};

TEST_F(KidsRoomTapTest, EveryStepCompletesOnceWithItsSounds) {
    // The times tie in with the tests below: the marker's 3.425 s is 1.225 + 2.2, and an egg takes
    // 0.3 s when it wobbles but a single frame when it only counts. The handle_1 row has no handle
    // picture and must still complete.
    const std::vector<TapCase> cases = {
        {"handle_0", 26, {"sup_26_handle.png"}, 0.5f, {"kacha.mp3"}},
        {"handle_1", 26, {}, 0.5f, {"kacha.mp3"}},
        {"propeller_switch", 30, {}, 0.1f, {"kacha.mp3"}},
        {"marker", 6, {}, 3.425f, {"p.mp3", "pen.mp3", "pinpon.mp3"}},
        {"egg_1", 15, {"sup_15_1_0.png"}, 0.3f, {"koto.mp3"}},
        {"egg_0", 15, {}, HeadlessApp::FRAME, {"kacha.mp3"}},
        {"pendulum", 36, {}, 7, {"kacha.mp3", "pinpon.mp3"}},
        {"no_such_step", 15, {}, 0, {}},
    };
    expectTapsComplete(
        cases,
        [](auto& key, auto view, auto& done) {
            // The second function of this call decorates the view with the whiteboard, because the
            // handle steps slide the stencil of the "clip" node that this decoration creates.
            KidsRoomActionManager::getInstance()->touchAction(key, view, done);
        },
        [](MainSprite* view) { KidsRoomActionManager::getInstance()->backAction("whiteboard", view); });
}

TEST_F(KidsRoomTapTest, TheHandleSlidesTheWindowAndSetsTheWhiteboardFlag) {
    struct Case {
        const char* key;
        float dx;
        int whiteboard;
    };
    // The number after the underscore decides. 0 slides to the right by 60 and sets the flag to 1;
    // other numbers, such as 1 and 7, slide to the left and set it to 0. A suffix that is no
    // number, is empty or is missing counts as 0.
    const Case cases[] = {{"handle_0", 60, 1}, {"handle_1", -60, 0}, {"handle_7", -60, 0},
                          {"handle_x", 60, 1}, {"handle_", 60, 1},   {"handle", 60, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TearDown();
        SetUp();
        FixtureView* view = makeView(26, {"sup_26_handle.png"});
        // This has to come before the tap, as it creates the clipping node whose stencil the step
        // moves.
        KidsRoomActionManager::getInstance()->backAction("whiteboard", view);
        engine::Node* stencil =
            dynamic_cast<engine::ClippingNode*>(view->getChildByName("clip"))->getStencil();
        Completion done;
        tap(c.key, view, done);
        advance(0.5f + HeadlessApp::FRAME);
        // Stencil and handle must travel the same distance, or the window would part from its
        // handle. The handle starts at the centre, so its target is 50 + 60 or 50 - 60.
        EXPECT_NEAR(stencil->getPositionX(), c.dx, 0.01f);
        EXPECT_NEAR(view->getChildByName("sup_26_handle.png")->getPositionX(), 50 + c.dx, 0.01f);
        EXPECT_EQ(temporary("whiteboard").asInt(), c.whiteboard);
        // An unset flag would also read as 0, so this shows that sliding back really writes the 0.
        EXPECT_FALSE(temporary("whiteboard").isNull());
    }
}

TEST_F(KidsRoomTapTest, ThePropellerSwitchTogglesItsSavedFlagAndTheOffPicture) {
    DataManager* data = DataManager::sharedManager();
    FixtureView* view = makeView(30);
    Completion done;
    tap("propeller_switch", view, done);
    // The saved flag changes within the tap call, while the picture needs 0.1 s to fade.
    EXPECT_EQ(data->getOtherFlag("propeller_stop").asInt(), 1);
    engine::Node* off = view->getChildByName("sup_30_off.png");
    ASSERT_NE(off, nullptr);
    advance(0.1f + HeadlessApp::FRAME);
    EXPECT_EQ(off->getOpacity(), 255);
    tap("propeller_switch", view, done);
    EXPECT_EQ(data->getOtherFlag("propeller_stop").asInt(), 0);
    advance(0.1f + HeadlessApp::FRAME);
    EXPECT_EQ(off->getOpacity(), 0);
    // The picture is faded out but not removed, so the same node must still be found under its
    // name.
    EXPECT_EQ(view->getChildByName("sup_30_off.png"), off) << "it stays on the view";
    EXPECT_EQ(done.calls, 2);

    // A view built anew while the propellers stand still has no off picture to fade out.
    tap("propeller_switch", view, done);
    advance(0.2f);
    // The third tap has set the flag to 1 again, so the new view's tap has to clear it. There is
    // nothing to fade here, yet the step must still complete; done is shared by all the taps,
    // which makes four calls.
    FixtureView* rebuilt = makeView(30);
    tap("propeller_switch", rebuilt, done);
    EXPECT_EQ(data->getOtherFlag("propeller_stop").asInt(), 0);
    advance(0.1f + HeadlessApp::FRAME);
    EXPECT_EQ(done.calls, 4);
    EXPECT_TRUE(done.answer);
}

TEST_F(KidsRoomTapTest, TheMarkerScribblesAndLeavesAStain) {
    FixtureView* view = makeView(6);
    Completion done;
    tap("marker", view, done);
    engine::Node* marker = view->getChildByName("sup_6_marker.png");
    engine::Node* stain = view->getChildByName("sup_6_stain.png");
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(stain, nullptr);
    advance(1.225f);
    // Within a frame of the end of the first stroke.
    EXPECT_NEAR(marker->getPositionX(), 48, 0.2f) << "the first stroke";
    EXPECT_NEAR(marker->getPositionY(), 53, 0.1f);
    // 1.225 + 2.2 is 3.425 s, the end of the step. The marker has moved off and faded, and only
    // the stain stays visible.
    advance(2.2f);
    EXPECT_NEAR(marker->getPositionX(), 50 + 20.4f, 0.01f);
    EXPECT_NEAR(marker->getPositionY(), 55 - 12, 0.01f);
    EXPECT_EQ(marker->getOpacity(), 0);
    EXPECT_EQ(stain->getOpacity(), 255);
}

TEST_F(KidsRoomTapTest, AnEggWobblesOrCountsItsKey) {
    struct Case {
        const char* key;
        bool flag17;
        bool wobbles;
        int egg;
    };
    // A key that counts stores its number plus one: egg_7 gives 8, and a missing number is taken
    // as 0 and gives 1. Key 1 wobbles and stores nothing until flag 17 is set, and then gives 2;
    // egg_0 counts even without the flag.
    const Case cases[] = {{"egg_1", false, true, 0},  {"egg_1", true, false, 2}, {"egg_0", false, false, 1},
                          {"egg_7", false, false, 8}, {"egg_", false, false, 1}, {"egg", false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.flag17 ? " with flag 17" : ""));
        TearDown();
        SetUp();
        if (c.flag17)
            setFlags({17});
        FixtureView* view = makeView(15, {"sup_15_1_0.png"});
        engine::Node* egg = view->getChildByName("sup_15_1_0.png");
        Completion done;
        tap(c.key, view, done);
        EXPECT_EQ(sounds(), Sounds{c.wobbles ? "koto.mp3" : "kacha.mp3"});
        EXPECT_EQ(temporary("egg").asInt(), c.egg);
        if (c.wobbles) {
            // The pivot moves to 0.716, 0.412 and the position moves along: 0.716 of 100 is 71.6
            // and 0.412 of 110 is 45.32. For a picture as large as the view this leaves it in
            // place, and only the point it turns around changes.
            EXPECT_EQ(egg->getAnchorPoint(), engine::Vec2(0.716f, 0.412f));
            EXPECT_NEAR(egg->getPositionX(), 71.6f, 0.01f);
            EXPECT_NEAR(egg->getPositionY(), 45.32f, 0.01f);
            // Half of the 0.3 s wobble, with the egg tilted by 10 degrees; at the end it must
            // stand straight again.
            advance(0.15f);
            EXPECT_NEAR(egg->getRotation(), 10, 0.01f);
        } else {
            EXPECT_EQ(egg->getPosition(), engine::Vec2(50, 55));
        }
        advance(0.3f);
        EXPECT_NEAR(egg->getRotation(), 0, 0.01f);
        EXPECT_EQ(done.calls, 1);
    }
}

TEST_F(KidsRoomTapTest, ThePendulumBringsTheBigClockToRest) {
    FixtureView* view = makeView(36);
    Completion done;
    tap("pendulum", view, done);
    engine::Node* clock = view->getChildByName("back_36.png");
    ASSERT_NE(clock, nullptr);
    // With cascading opacity, a fade of the clock picture carries over to its two children as
    // well.
    EXPECT_TRUE(clock->isCascadeOpacityEnabled());
    EXPECT_EQ(clock->getChildrenCount(), 2u);
    // The hands come with the clock's first frame.
    advance(HeadlessApp::FRAME);
    engine::Node* minute = view->getChildByName("sup_36_m.png");
    engine::Node* hour = view->getChildByName("sup_36_h.png");
    ASSERT_NE(minute, nullptr);
    const auto& children = view->getChildren();
    // Children later in the list are drawn later, so the hand's index has to be higher than the
    // clock's for it to be seen on top.
    EXPECT_GT(std::find(children.begin(), children.end(), minute) - children.begin(),
              std::find(children.begin(), children.end(), clock) - children.begin())
        << "over the clock";
    advance(3);
    // The hands first run at the speeds of the turning clock: 180 degrees a second makes 540 in 3
    // s, and 60 a second makes 180.
    EXPECT_NEAR(minute->getRotation(), 540, 0.5f);
    EXPECT_NEAR(hour->getRotation(), 180, 0.5f);
    advance(3);
    // The next 3 s add only 240 and 30 degrees. 780 is two turns plus 60, so the hands stop at 60
    // and 210, where the clock also rests once flag 20 is set.
    EXPECT_NEAR(minute->getRotation(), 780, 0.01f);
    EXPECT_NEAR(hour->getRotation(), 210, 0.01f);
    EXPECT_EQ(sounds(), Sounds{"kacha.mp3"});
    EXPECT_EQ(done.calls, 0);
    advance(1);
    EXPECT_EQ(sounds(), (Sounds{"kacha.mp3", "pinpon.mp3"}));
    EXPECT_EQ(done.calls, 1);
}

TEST_F(KidsRoomTapTest, EachBallGameLightsItsLampAndTellsItsStoryBeforeTheTapGoesOn) {
    struct Case {
        const char* key;
        int view;
        // Seconds from the tap until the story opens. The test looks one frame before and one
        // frame after that time, so a step that runs early or late fails.
        float storyAfter;
        const char* story;
        const char* lamp;
        Sounds sounds;
    };
    const Case cases[] = {
        {"monkey",
         42,
         15.4f,
         "Story baseball.",
         "sup_9_baseball.png",
         {"p.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "koto.mp3", "koto.mp3", "koto.mp3",
          "koto.mp3", "koto.mp3", "goal.mp3", "pinpon.mp3"}},
        {"basket",
         46,
         14.5f,
         "Story basket.",
         "sup_9_basket.png",
         {"p.mp3", "hyu.mp3", "basket.mp3", "goal.mp3", "pinpon.mp3"}},
        {"soccer",
         45,
         12.9f,
         "Story soccer.",
         "sup_9_soccer.png",
         {"p.mp3", "hit.mp3", "basket.mp3", "goal.mp3", "pinpon.mp3"}},
        // The lamp and the story follow the view, not the game.
        {"basket",
         5,
         14.5f,
         "Story baseball.",
         "sup_9_baseball.png",
         {"p.mp3", "hyu.mp3", "basket.mp3", "goal.mp3", "pinpon.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in view " + std::to_string(c.view));
        TearDown();
        SetUp();
        FixtureView* view = makeView(c.view);
        Completion done;
        tap(c.key, view, done);
        advance(c.storyAfter - HeadlessApp::FRAME);
        EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr);
        advance(2 * HeadlessApp::FRAME);
        EXPECT_NE(app_->findNodeOfType<StoryLayer>(), nullptr);
        EXPECT_EQ(sounds(), c.sounds);
        // The lamp is looked up on the view itself, and the view's own picture is expected back in
        // full at order 9.
        engine::Node* lamp = view->getChildByName(c.lamp);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->getOpacity(), 255);
        engine::Node* picture = view->getChildByName("back_" + std::to_string(c.view) + ".png");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getLocalZOrder(), 9);
        EXPECT_EQ(picture->getOpacity(), 255);
        // The story is open but the tap is not answered yet. It may only go on once the story has
        // been read.
        EXPECT_EQ(done.calls, 0);
        EXPECT_EQ(readStory(1), c.story);
        EXPECT_EQ(done.calls, 1);
        // Compare the next test, where lampAnimate is called by itself and hands the story's false
        // through: the game step answers true in its place.
        EXPECT_TRUE(done.answer) << "although the story reports false";
    }
}

TEST_F(KidsRoomTapTest, TheBoardShowsTheLampsAlreadyLit) {
    setFlags({35, 36, 37});
    FixtureView* view = makeView(46);
    Completion done;
    // Called directly, without a ball game before it, so the board and its lamps can be checked at
    // once. View 46 selects the basket lamp and story.
    KidsRoomActionManager::getInstance()->lampAnimate(view, completion(done));
    engine::Node* board = view->getChildByName("back_9.png");
    ASSERT_NE(board, nullptr);
    std::vector<std::string> lit;
    for (engine::Node* child : board->getChildren())
        lit.push_back(child->getName());
    // The comparison also fixes the order in which the lamps lie on the board: basket, soccer,
    // baseball, whatever the order of the flags.
    EXPECT_EQ(lit, (std::vector<std::string>{"sup_9_basket.png", "sup_9_soccer.png", "sup_9_baseball.png"}));
    EXPECT_NE(view->getChildByName("sup_9_basket.png"), nullptr) << "drawn once more over its twin";
    EXPECT_EQ(readStory(6), "Story basket.");
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(done.answer);
}

TEST_F(KidsRoomTapTest, TheBaseballScenesGoAndThePlatesFall) {
    FixtureView* view = makeView(42);
    Completion done;
    tap("monkey", view, done);
    engine::Node* pitcher = view->getChildByName("anim_42_1.png");
    ASSERT_NE(pitcher, nullptr);
    // Without cascading, the opacity of the pitcher's picture is not passed on to its arm and
    // balls, so they can be shown and hidden on their own.
    EXPECT_FALSE(pitcher->isCascadeOpacityEnabled());
    EXPECT_EQ(pitcher->getChildrenCount(), 6u) << "the arm and five balls";
    // Index 0 is the arm, so the balls start at index 1.
    engine::Node* ball = pitcher->getChildren()[1];
    EXPECT_NEAR(ball->getPositionX(), 71, 0.01f);
    advance(3);
    EXPECT_EQ(view->getChildByName("anim_42_0.png"), nullptr) << "scene 0 removed itself";
    // Ball 0 is thrown from 4.5 s to 5 s.
    advance(2);
    // The ball ends 20 to the left and 16.5 up, 0.2 of the width and 0.15 of the height, and has
    // shrunk to a tenth of its size.
    EXPECT_NEAR(ball->getPositionX(), 71 - 20, 0.01f);
    EXPECT_NEAR(ball->getPositionY(), 63.25f + 16.5f, 0.01f);
    EXPECT_NEAR(ball->getScale(), 0.1f, 0.001f);
    // 3 + 2 + 4 is 9 s. The pitcher is gone by now, so pitcher and ball must not be used from here
    // on.
    advance(4);
    EXPECT_EQ(view->getChildByName("anim_42_1.png"), nullptr) << "scene 1 removed itself";
    engine::Node* board = view->getChildByName("anim_42_2.png");
    ASSERT_EQ(board->getChildrenCount(), 6u) << "five plates and the frame";
    advance(2.4f);
    // The frame is the sixth child, so the loop stops after the five plates. At 11.4 s each has
    // been flattened to a fifth of its height and has faded out.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(board->getChildren()[i]->getOpacity(), 0) << i;
        EXPECT_NEAR(board->getChildren()[i]->getScaleY(), 0.2f, 0.001f) << i;
    }
}

}  // namespace
}  // namespace script_test
