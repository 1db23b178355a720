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
// how the step completes, and the sounds it plays in order, each at its time.
TEST_F(ChristmasTapTest, EveryStepCompletesOnceWithItsSoundsAtTheirTimes) {
    struct Sound {
        const char* file;
        float at;
    };
    struct Case {
        const char* key;
        int view;
        std::vector<std::string> overlays;
        std::vector<int> flags;
        float seconds;  // when done(true) comes; below 0: never
        std::vector<Sound> sounds;
    };
    const std::vector<Sound> ball = {{"kacha.mp3", 0}, {"pinpon.mp3", 1.2f}};
    const std::vector<Sound> lastBall = {{"kacha.mp3", 0}, {"chain.mp3", 1.2f}};
    const Case cases[] = {
        {"train",
         31,
         {"sup_31_train.png"},
         {},
         7,
         {{"p.mp3", 0}, {"kacha.mp3", 1}, {"train.mp3", 2}, {"pinpon.mp3", 7}}},
        {"putPicture", 10, {}, {}, 4, {{"kacha.mp3", 0}, {"pinpon.mp3", 2}}},
        {"movePicture", 10, {}, {}, 3.1f, {{"zuzuzu.mp3", 1.7f}, {"pinpon.mp3", 3.1f}}},
        {"pendulum", 24, {}, {}, 4, {{"gacha.mp3", 2}, {"pinpon.mp3", 4}}},
        {"axe",
         30,
         {"sup_30_wood_0.png", "sup_30_wood_1.png"},
         {},
         6.3f,
         {{"p.mp3", 0}, {"firewood.mp3", 4.5f}}},
        {"axe_2",
         30,
         {"sup_30_wood_0.png", "sup_30_wood_1.png"},
         {},
         6.3f,
         {{"p.mp3", 0}, {"firewood.mp3", 4.5f}}},
        {"ax", 30, {}, {}, 0, {}},
        {"fire", 14, {"sup_14_snowman.png"}, {}, 3, {{"huo.mp3", 0}, {"pinpon.mp3", 3}}},
        {"baloon",
         34,
         {"sup_34_rat_0.png", "sup_34_rat_1.png", "sup_34_rat_2.png", "sup_34_rat_3.png"},
         {},
         10.3f,
         {{"p.mp3", 0},
          {"hyu.mp3", 1},
          {"hyu.mp3", 2.2f},
          {"hyu.mp3", 3.4f},
          {"hyu.mp3", 4.6f},
          {"pan.mp3", 5.5f},
          {"fall.mp3", 7},
          {"fall.mp3", 7.2f},
          {"fall.mp3", 7.4f},
          {"fall.mp3", 7.6f},
          {"bohu.mp3", 8},
          {"bohu.mp3", 8.2f},
          {"bohu.mp3", 8.4f},
          {"bohu.mp3", 8.6f},
          {"pinpon.mp3", 10.3f}}},
        {"putStar", 35, {}, {}, 4.2f, {{"p.mp3", 0}, {"kacha.mp3", 2.7f}, {"pinpon.mp3", 4.2f}}},
        {"lightup", 16, {}, {}, 2.4f, {{"pinpon.mp3", 2.4f}}},
        {"ball_0", 27, {"sup_27_chain.png"}, {}, 1.2f, ball},
        {"ball_1", 27, {"sup_27_chain.png"}, {35}, 1.2f, ball},
        {"ball_0", 27, {"sup_27_chain.png"}, {34}, 1.2f, ball},
        {"ball_2", 27, {"sup_27_chain.png"}, {34, 35}, 1.2f, ball},
        {"ball_1", 27, {"sup_27_chain.png"}, {34}, -1, lastBall},
        {"ball_0", 27, {"sup_27_chain.png"}, {35}, -1, lastBall},
        {"ball_x", 27, {"sup_27_chain.png"}, {35}, -1, lastBall},
        {"ball", 27, {"sup_27_chain.png"}, {35}, -1, lastBall},
        {"snowman", 14, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + std::to_string(c.flags.size()) + " flags");
        TearDown();
        SetUp();
        setFlags(c.flags);
        FixtureView* view = makeView(c.view, c.overlays);
        app_->audio().clearCalls();
        Completion done;
        tap(c.key, view, done);
        advance(c.seconds < 0 ? 12 : c.seconds + 2);
        if (c.seconds < 0) {
            EXPECT_EQ(done.calls, 0);
        } else {
            EXPECT_EQ(done.calls, 1);
            EXPECT_TRUE(done.answer);
            EXPECT_NEAR(done.frame, framesOf(c.seconds), 1);
        }
        Sounds expected;
        for (const Sound& sound : c.sounds)
            expected.push_back(sound.file);
        EXPECT_EQ(sounds(), expected);
        const std::vector<Heard>& heard = soundsHeard();
        for (std::size_t i = 0; i < std::min(heard.size(), c.sounds.size()); ++i)
            EXPECT_NEAR(heard[i].frame, framesOf(c.sounds[i].at), 1)
                << heard[i].file << " at " << c.sounds[i].at;
        EXPECT_TRUE(view->pendingFlagIDs.empty());
    }
}

// Where a step's pictures stand at a moment of its sequence (view 100 x 110): a row per probe, the
// node named by its path from the view. Probes fall inside waits, where nothing moves.
TEST_F(ChristmasTapTest, EachStepMovesAndFadesItsPicturesOnItsTimeline) {
    constexpr float kAny = -1000;
    struct Case {
        const char* key;
        int view;
        std::vector<std::string> overlays;
        float at;
        std::string node;
        int opacity;
        float x = kAny;
        float y = kAny;
        float rotation = kAny;
    };
    const std::vector<std::string> logs = {"sup_30_wood_0.png", "sup_30_wood_1.png"};
    const Case cases[] = {
        {"putPicture", 10, {}, 1.5f, "sup_10_picture.png", 255},
        {"putPicture", 10, {}, 1.5f, "sup_10_buttons.png", 0},
        {"putPicture", 10, {}, 4.5f, "sup_10_buttons.png", 255},
        {"movePicture", 10, {}, 1.35f, "back_10.png", 255},
        {"movePicture", 10, {}, 1.35f, "back_10.png/sup_10_close.png", 255},
        {"movePicture", 10, {}, 1.35f, "sup_10_open.png", 0},
        {"movePicture", 10, {}, 3.5f, "back_10.png/sup_10_close.png", 0},
        {"movePicture", 10, {}, 3.5f, "sup_10_open.png", 255},
        {"pendulum", 24, {}, 1.5f, "back_24.png", 255},
        {"pendulum", 24, {}, 1.5f, "back_25.png", 0},
        {"pendulum", 24, {}, 4.5f, "back_25.png", 255},
        // The axe rises a tenth of the height turning 30 back, then strikes down and left.
        {"axe", 30, logs, 1.5f, "anim_30_axe.png", 255, 16.5f, 83.05f, 0},
        {"axe", 30, logs, 3.5f, "anim_30_axe.png", 255, 16.5f, 94.05f, -30},
        {"axe", 30, logs, 4.6f, "anim_30_axe.png", 255, 1.5f, 50.05f, 0},
        {"axe", 30, logs, 4.4f, "sup_30_wood_0.png", 255},
        {"axe", 30, logs, 4.6f, "sup_30_wood_0.png", 0},
        {"fire", 14, {"sup_14_snowman.png"}, 0.5f, "sup_14_snowman.png", 255},
        {"fire", 14, {"sup_14_snowman.png"}, 0.5f, "sup_14_water.png", 0},
        {"fire", 14, {"sup_14_snowman.png"}, 2.5f, "sup_14_snowman.png", 0},
        {"fire", 14, {"sup_14_snowman.png"}, 2.5f, "sup_14_water.png", 255},
        {"fire", 14, {"sup_14_snowman.png"}, 2.5f, "sup_14_dart.png", 255},
        // The picture slides by (0.12 w, 0.06 h) and then gives way to the star.
        {"putStar", 35, {}, 0.7f, "anim_35.png", 255, 50, 55},
        {"putStar", 35, {}, 2.2f, "anim_35.png", 255, 62, 61.6f},
        {"putStar", 35, {}, 2.2f, "sup_35_star.png", 0},
        {"putStar", 35, {}, 4.0f, "anim_35.png", 0},
        {"putStar", 35, {}, 4.0f, "sup_35_star.png", 255},
        {"lightup", 16, {}, 1.35f, "back_16.png", 255},
        {"lightup", 16, {}, 1.35f, "sup_16_light.png", 0},
        {"lightup", 16, {}, 2.5f, "sup_16_light.png", 255},
        {"ball_0", 27, {"sup_27_chain.png"}, 0.95f, "sup_27_ball_0.png", 255},
        {"ball_0", 27, {"sup_27_chain.png"}, 2.0f, "sup_27_chain.png", 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.at) + ": " + c.node);
        TearDown();
        SetUp();
        FixtureView* view = makeView(c.view, c.overlays);
        Completion done;
        tap(c.key, view, done);
        advance(c.at);
        engine::Node* node = view;
        for (std::size_t start = 0; node && start <= c.node.size();) {
            const std::size_t end = std::min(c.node.find('/', start), c.node.size());
            node = node->getChildByName(c.node.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getOpacity(), c.opacity);
        if (c.x != kAny) {
            EXPECT_NEAR(node->getPositionX(), c.x, 0.01f);
            EXPECT_NEAR(node->getPositionY(), c.y, 0.01f);
        }
        if (c.rotation != kAny) {
            EXPECT_NEAR(node->getRotation(), c.rotation, 0.01f);
        }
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
