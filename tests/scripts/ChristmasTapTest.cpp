// The Christmas room's tap steps, called as the view calls them, on fixture views.
#include <gtest/gtest.h>

#include "ChristmasActionManager.h"
#include "DataManager.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"
#include "tests/support/JavaSide.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;

class ChristmasTapTest : public ScriptTest {
protected:
    ChristmasTapTest() : ScriptTest("christmas") {}

    // The step fills done later, while time advances, so done must outlive the wait that follows.
    void tap(const std::string& key, MainSprite* view, Completion& done) {
        ChristmasActionManager::getInstance()->touchAction(key, view, completion(done));
    }
};

// One row per key: where it is tapped, what the view and the play state hold first, when and
// how the step completes, and the sounds it plays in order.
TEST_F(ChristmasTapTest, EveryStepCompletesOnceWithItsSounds) {
    struct Case {
        const char* key;
        int view;
        std::vector<std::string> overlays;
        std::vector<int> flags;
        float seconds;  // when done(true) comes; below 0: never
        Sounds sounds;
    };
    // Flags 34 and 35 belong to ball_0 and ball_1. A ball completes unless just the other one's
    // flag is set: ball_1 with 34 drops the chain and never answers, while ball_1 with 35
    // completes. "ball_x" and "ball" read as digit 0 and so act like ball_0. "ax" and "snowman"
    // match no tap step, yet complete at once without a sound, so the caller is not left waiting.
    const Case cases[] = {
        {"train", 31, {"sup_31_train.png"}, {}, 7, {"p.mp3", "kacha.mp3", "train.mp3", "pinpon.mp3"}},
        {"putPicture", 10, {}, {}, 4, {"kacha.mp3", "pinpon.mp3"}},
        {"movePicture", 10, {}, {}, 3.1f, {"zuzuzu.mp3", "pinpon.mp3"}},
        {"pendulum", 24, {}, {}, 4, {"gacha.mp3", "pinpon.mp3"}},
        {"axe", 30, {"sup_30_wood_0.png", "sup_30_wood_1.png"}, {}, 6.3f, {"p.mp3", "firewood.mp3"}},
        {"axe_2", 30, {"sup_30_wood_0.png", "sup_30_wood_1.png"}, {}, 6.3f, {"p.mp3", "firewood.mp3"}},
        {"ax", 30, {}, {}, 0, {}},
        {"fire", 14, {"sup_14_snowman.png"}, {}, 3, {"huo.mp3", "pinpon.mp3"}},
        {"baloon",
         34,
         {"sup_34_rat_0.png", "sup_34_rat_1.png", "sup_34_rat_2.png", "sup_34_rat_3.png"},
         {},
         10.3f,
         {"p.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "pan.mp3", "fall.mp3", "fall.mp3", "fall.mp3",
          "fall.mp3", "bohu.mp3", "bohu.mp3", "bohu.mp3", "bohu.mp3", "pinpon.mp3"}},
        {"putStar", 35, {}, {}, 4.2f, {"p.mp3", "kacha.mp3", "pinpon.mp3"}},
        {"lightup", 16, {}, {}, 2.4f, {"pinpon.mp3"}},
        {"ball_0", 27, {"sup_27_chain.png"}, {}, 1.2f, {"kacha.mp3", "pinpon.mp3"}},
        {"ball_1", 27, {"sup_27_chain.png"}, {35}, 1.2f, {"kacha.mp3", "pinpon.mp3"}},
        {"ball_0", 27, {"sup_27_chain.png"}, {34}, 1.2f, {"kacha.mp3", "pinpon.mp3"}},
        {"ball_2", 27, {"sup_27_chain.png"}, {34, 35}, 1.2f, {"kacha.mp3", "pinpon.mp3"}},
        {"ball_1", 27, {"sup_27_chain.png"}, {34}, -1, {"kacha.mp3", "chain.mp3"}},
        {"ball_0", 27, {"sup_27_chain.png"}, {35}, -1, {"kacha.mp3", "chain.mp3"}},
        {"ball_x", 27, {"sup_27_chain.png"}, {35}, -1, {"kacha.mp3", "chain.mp3"}},
        {"ball", 27, {"sup_27_chain.png"}, {35}, -1, {"kacha.mp3", "chain.mp3"}},
        {"snowman", 14, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.flags.size()) + " flags");
        // Each row needs a fresh play state, or the flags of one ball row would decide the outcome
        // of the next.
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = makeView(c.view, c.overlays);
        // Cleared after the view is made, so that just the tap's own sounds are compared.
        app_->audio().clearCalls();
        Completion done;
        tap(c.key, view, done);
        // The 2 s beyond the due time would reveal a second completion. Rows that never complete
        // are watched for 12 s.
        advance(c.seconds < 0 ? 12 : c.seconds + 2);
        if (c.seconds < 0) {
            EXPECT_EQ(done.calls, 0);
        } else {
            EXPECT_EQ(done.calls, 1);
            EXPECT_TRUE(done.answer);
            // One frame of slack, as the step's parts are rounded to whole frames.
            EXPECT_NEAR(done.frame, framesOf(c.seconds), 1);
        }
        EXPECT_EQ(sounds(), c.sounds);
        EXPECT_TRUE(view->pendingFlagIDs.empty());
    }
}

TEST_F(ChristmasTapTest, TheTrainComesToTheMiddleAboveTheRail) {
    FixtureView* view = makeView(31, {"sup_31_train.png"});
    // The decoration sets the train at -50 first, as in a real view; the tap then brings it in
    // from there.
    ChristmasActionManager::getInstance()->backAction("train", view);
    engine::Node* train = view->getChildByName("sup_31_train.png");
    EXPECT_FLOAT_EQ(train->getPositionX(), -50);
    Completion done;
    tap("train", view, done);
    // Checked before time advances: the train is raised at the tap, not on arrival.
    EXPECT_EQ(train->getLocalZOrder(), 2);
    advance(7);
    EXPECT_EQ(done.calls, 1);
    EXPECT_NEAR(train->getPositionX(), 50, 0.01);
    EXPECT_NEAR(train->getPositionY(), 55, 0.01);
    // The rail was not among the overlays given, so the step itself adds it and brings it to full
    // opacity.
    EXPECT_EQ(view->getChildByName("sup_31_rail.png")->getOpacity(), 255);
}

TEST_F(ChristmasTapTest, TheAxeHidesThePanelAdsAndTheLogsGo) {
    FixtureView* view = makeView(30, {"sup_30_wood_0.png", "sup_30_wood_1.png"});
    // Empties the calls made so far, so that a hide found below comes from the tap.
    testing_support::drainJavaCalls();
    Completion done;
    tap("axe", view, done);
    // The rfind test asks whether a call starts with the name, since arguments may follow it. No
    // time passes before it, so the ads must be hidden within the tap itself.
    bool hidden = false;
    for (const std::string& call : testing_support::drainJavaCalls())
        hidden = hidden || call.rfind("hideAllPanelAd", 0) == 0;
    EXPECT_TRUE(hidden);
    advance(6.3f);
    for (const char* wood : {"sup_30_wood_0.png", "sup_30_wood_1.png"}) {
        // The logs fade out but remain children of the view, so looking them up by name still
        // works.
        EXPECT_EQ(view->getChildByName(wood)->getLocalZOrder(), 3) << wood;
        EXPECT_EQ(view->getChildByName(wood)->getOpacity(), 0) << wood;
    }
    EXPECT_EQ(done.calls, 1);
}

TEST_F(ChristmasTapTest, TheBalloonsTakeTheBobbingRatsAway) {
    // Flag 26 in particular must be off, or the decoration would not add the bobbing rats the
    // balloons take away.
    setFlags({});
    FixtureView* view = makeView(34);
    ChristmasActionManager::getInstance()->backAction("rats", view);
    ASSERT_NE(view->getChildByName("sup_34_rat_3.png"), nullptr);
    Completion done;
    tap("baloon", view, done);
    advance(10.3f);
    EXPECT_EQ(done.calls, 1);
    // Unlike the logs, the rats are removed from the view, so a lookup by name gives null.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view->getChildByName("sup_34_rat_" + std::to_string(i) + ".png"), nullptr) << i;
    engine::Node* board = view->getChildByName("anim_rat.png");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLocalZOrder(), 4);
    // The board stays in the view, faded out, rather than being removed.
    EXPECT_EQ(board->getOpacity(), 0);
    // The falling rats removed themselves; the cover stays on the board.
    ASSERT_EQ(board->getChildrenCount(), 1u);
    EXPECT_EQ(board->getChildren()[0]->getName(), "anim_cover.png");
}

TEST_F(ChristmasTapTest, MissingPicturesKeepTheirTimeAndTheStepStillEnds) {
    // A view without the overlays the steps look for, in a room whose atlas lacks nothing else.
    FixtureView* view = makeView(27);
    Completion done;
    tap("fire", view, done);
    // The same 3 s as in the table: a missing picture must not shorten the step or stop its
    // answer.
    advance(3);
    EXPECT_EQ(done.calls, 1);
    Completion chain;
    // Flag 35 with ball_0 takes the road where the chain falls. Here the chain picture is missing
    // too, and the step must still give no answer.
    setFlags({35});
    tap("ball_0", view, chain);
    advance(3);
    EXPECT_EQ(chain.calls, 0);
}

}  // namespace
}  // namespace script_test
