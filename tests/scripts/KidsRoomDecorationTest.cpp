// The kids' room's view decorations: propellers and clocks, the whiteboard window, the flower,
// the trains with the minigame's decoy, and the ending.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "KidsRoomActionManager.h"
#include "StoryLayer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using testing_support::HeadlessApp;

// backAction takes no completion, so these tests judge a decoration by the nodes, running actions,
// sounds and flags it leaves behind. Flags and the minigame state are set before decorate wherever
// they are meant to shape its result.
class KidsRoomDecorationTest : public ScriptTest {
protected:
    KidsRoomDecorationTest() : ScriptTest("kidsroom") {}

    static void decorate(const std::string& key, MainSprite* view) {
        KidsRoomActionManager::getInstance()->backAction(key, view);
    }
    // The propeller stop is a flag kept by name, apart from the numbered flags that setFlags
    // takes, so a test can combine it freely with those.
    static void stopPropellers() { DataManager::sharedManager()->setOtherFlag("propeller_stop", 1); }
    // A node that is missing or is no sprite counts as not showing the frame. Frames from the
    // cache are shared, so equal pointers mean the same picture.
    static bool shows(engine::Node* node, const char* frame) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && sprite->getSpriteFrame() ==
                             engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
};

TEST_F(KidsRoomDecorationTest, ThePropellerSpinsUnlessStoppedAndTheSmallClockTurnsUnlessAtRest) {
    struct Case {
        const char* name;
        bool stopped;
        bool rest;
        bool spinning;
        float minuteAt, hourAt;
    };
    // The hands after 1.5 s: 1080 and 360 degrees every 6 s, or standing at 0 and 180.
    const Case cases[] = {
        {"running", false, false, true, 270, 90},
        {"stopped", true, false, false, 270, 90},
        {"the clocks at rest", false, true, true, 0, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp before the test body and runs TearDown after it, so
        // each pass tears down first to keep the calls paired. Without this, the flags and nodes
        // of one case would leak into the next.
        TearDown();
        SetUp();
        if (c.stopped)
            stopPropellers();
        if (c.rest)
            setFlags({20});
        FixtureView* view = makeView(4, {"sup_4_m.png", "sup_4_h.png"});
        decorate("propeller", view);
        engine::Node* propeller = view->getChildByName("propeller_0.png");
        ASSERT_NE(propeller, nullptr);
        // This counts only actions running on the view itself. The clock accounts for the one; the
        // propeller's spin is not among them, as the resting case has 0 while the propeller still
        // spins.
        EXPECT_EQ(view->getNumberOfRunningActions(), c.rest ? 0u : 1u);
        // 1/30 s a frame: propeller_1 to propeller_5, then propeller_1 again, never propeller_0.
        advance(HeadlessApp::FRAME);
        EXPECT_EQ(shows(propeller, "propeller_1.png"), c.spinning);
        advance(2 * HeadlessApp::FRAME);
        EXPECT_EQ(shows(propeller, "propeller_2.png"), c.spinning);
        // 1 + 2 + 7 frames have passed in total, one full round of five pictures, so propeller_1
        // is back.
        advance(7 * HeadlessApp::FRAME);
        EXPECT_EQ(shows(propeller, "propeller_1.png"), c.spinning);
        // The ten frames already spent are taken off, so the hands are read at 1.5 s in all.
        advance(1.5f - 10 * HeadlessApp::FRAME);
        EXPECT_NEAR(view->getChildByName("sup_4_m.png")->getRotation(), c.minuteAt, 0.5f);
        EXPECT_NEAR(view->getChildByName("sup_4_h.png")->getRotation(), c.hourAt, 0.5f);
        // The checks above only show that a stopped propeller is not on two certain pictures; this
        // one shows that it kept its first.
        if (!c.spinning) {
            EXPECT_TRUE(shows(propeller, "propeller_0.png"));
        }
    }
}

TEST_F(KidsRoomDecorationTest, TheUpperPropellerSpinsUnlessStopped) {
    FixtureView* view = makeView(38, {"sup_38_propeller.png"});
    decorate("propeller_up", view);
    advance(0.1f);
    EXPECT_NEAR(view->getChildByName("sup_38_propeller.png")->getRotation(), 90, 0.01f);
    // The stop is set after the first view was decorated and before the second, so the second
    // view's propeller must get no action at all.
    stopPropellers();
    FixtureView* still = makeView(38, {"sup_38_propeller.png"});
    decorate("propeller_up", still);
    EXPECT_EQ(still->getChildByName("sup_38_propeller.png")->getNumberOfRunningActions(), 0u);
}

TEST_F(KidsRoomDecorationTest, TheWhiteboardShowsThroughAWindowAtTheStart) {
    // The flag is set to the value the handle leaves after sliding the window away, so the check
    // of the stencil's position proves that decorating ignores it.
    DataManager::sharedManager()->setTemporaryFlag("whiteboard", 1);
    FixtureView* view = makeView(26);
    decorate("whiteboard", view);
    auto* window = dynamic_cast<engine::ClippingNode*>(view->getChildByName("clip"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(window->getAlphaThreshold(), 0);
    EXPECT_FALSE(window->isInverted());
    engine::Node* stencil = window->getStencil();
    ASSERT_NE(stencil, nullptr);
    EXPECT_EQ(stencil->getPosition(), engine::Vec2(0, 44)) << "at the start whatever the flag says";
    // 60 by 27.5 is 0.6 of the view's width and a quarter of its height, and the start at 0, 44 is
    // 0.4 of the height.
    EXPECT_FLOAT_EQ(stencil->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(stencil->getContentSize().height, 27.5f);
    ASSERT_EQ(window->getChildrenCount(), 1u);
    // The clipping node sits at 0, 0, so its child uses the same coordinates as the view, and 50,
    // 55 is the view's centre.
    EXPECT_EQ(window->getChildren()[0]->getPosition(), engine::Vec2(50, 55));
}

TEST_F(KidsRoomDecorationTest, TheFlowerSwaysOnlyWithFlagNineteen) {
    // The minigame is on but flag 19 is not, which shows that the flag comes first: there is
    // neither a sway nor a change of parent for the decoy.
    playMinigame();
    FixtureView* still = makeView(3, {"sup_3_flower.png", "sup_3_mistake.png"});
    decorate("flower", still);
    EXPECT_EQ(still->getChildByName("sup_3_flower.png")->getNumberOfRunningActions(), 0u);
    EXPECT_NE(still->getChildByName("sup_3_mistake.png"), nullptr) << "the decoy left where it was";
}

TEST_F(KidsRoomDecorationTest, TheFlowerCarriesItsDecoyInTheMinigame) {
    struct Case {
        bool minigame;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.minigame ? "in the minigame" : "outside the minigame");
        TearDown();
        SetUp();
        setFlags({19});
        if (c.minigame)
            playMinigame();
        FixtureView* view = makeView(3, {"sup_3_flower.png", "sup_3_mistake.png"});
        engine::Node* flower = view->getChildByName("sup_3_flower.png");
        engine::Node* decoy = view->getChildByName("sup_3_mistake.png");
        decorate("flower", view);
        // In the minigame the decoy becomes a child of the flower and so turns with it, needing no
        // action of its own. Outside it stays on the view.
        EXPECT_EQ(decoy->getParent(), c.minigame ? flower : view);
        EXPECT_EQ(decoy->getPosition(), engine::Vec2(50, 55)) << "its position values kept";
        // Left, right, right, right, left, right, 3 s each, then a pause of 1 s.
        advance(1.5f);
        EXPECT_NEAR(flower->getRotation(), -10, 0.01f);
        advance(1.5f);
        EXPECT_NEAR(flower->getRotation(), 0, 0.01f);
        advance(1.5f);
        EXPECT_NEAR(flower->getRotation(), 10, 0.01f);
        // A pass is six swings of 3 s and a pause of 1 s, 19 s in all. 4.5 s have gone by, so this
        // moves to 20.5 s, the middle of the second pass's first swing.
        advance(19 - 4.5f + 1.5f);
        EXPECT_NEAR(flower->getRotation(), -10, 0.01f) << "the second pass";
    }
}

TEST_F(KidsRoomDecorationTest, TheStalkAndHeadOfViewThirtyFourSwayWithTheDecoy) {
    setFlags({19});
    playMinigame();
    FixtureView* view = makeView(34, {"sup_34_stalk.png", "sup_34_head.png", "sup_34_mistake.png"});
    engine::Node* stalk = view->getChildByName("sup_34_stalk.png");
    engine::Node* head = view->getChildByName("sup_34_head.png");
    engine::Node* decoy = view->getChildByName("sup_34_mistake.png");
    // The stalk gets an anchor and a position different from a centred picture before decorate
    // runs, so the checks on the decoy show that it takes both over from the stalk.
    stalk->setAnchorPoint(engine::Vec2(0.5f, 0));
    stalk->setPosition(50, 0);
    decorate("flower", view);
    EXPECT_EQ(decoy->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_EQ(decoy->getPosition(), engine::Vec2(50, 0));
    // At 1.5 s the first 3 s swing is at its far point. The head leans further than the stalk, -25
    // against -10, and dips by 1.1, a hundredth of the view's height. The decoy copies the stalk's
    // turn and stretch, not the head's.
    advance(1.5f);
    EXPECT_NEAR(stalk->getRotation(), -10, 0.01f);
    EXPECT_NEAR(stalk->getScaleX(), 1.1f, 0.001f);
    EXPECT_NEAR(stalk->getScaleY(), 0.95f, 0.001f);
    EXPECT_NEAR(head->getRotation(), -25, 0.01f);
    EXPECT_NEAR(head->getPositionY(), 55 - 1.1f, 0.01f);
    EXPECT_NEAR(decoy->getRotation(), -10, 0.01f);
    EXPECT_NEAR(decoy->getScaleX(), 1.1f, 0.001f);
    advance(1.5f);
    EXPECT_NEAR(stalk->getRotation(), 0, 0.01f);
    EXPECT_NEAR(stalk->getScaleX(), 1, 0.001f);
    EXPECT_NEAR(head->getPositionY(), 55, 0.01f);
    advance(1.5f);
    EXPECT_NEAR(decoy->getRotation(), 10, 0.01f);
    EXPECT_NEAR(head->getRotation(), 25, 0.01f);
}

TEST_F(KidsRoomDecorationTest, TheBigClockRestsWithFlagTwentyAndTurnsWithoutIt) {
    setFlags({20});
    FixtureView* rest = makeView(36);
    decorate("clock", rest);
    ASSERT_EQ(rest->getChildrenCount(), 2u);
    // The pendulum step in the tap tests ends in the same pose: its minute hand stops at 780,
    // which is two turns plus 60, and its hour hand at 210.
    EXPECT_FLOAT_EQ(rest->getChildByName("sup_36_m.png")->getRotation(), 60);
    EXPECT_FLOAT_EQ(rest->getChildByName("sup_36_h.png")->getRotation(), 210);
    EXPECT_NEAR(rest->getChildByName("sup_36_m.png")->getPositionY(), 58.85f, 0.01f);
    EXPECT_EQ(rest->getNumberOfRunningActions(), 0u);
    rest->removeFromParent();

    TearDown();
    SetUp();
    FixtureView* view = makeView(36);
    decorate("clock", view);
    ASSERT_EQ(view->getChildrenCount(), 2u);
    EXPECT_FLOAT_EQ(view->getChildByName("sup_36_m.png")->getRotation(), 0);
    advance(1.5f);
    EXPECT_NEAR(view->getChildByName("sup_36_m.png")->getRotation(), 270, 0.5f);
    EXPECT_NEAR(view->getChildByName("sup_36_h.png")->getRotation(), 90, 0.5f);
    // 600 s is a hundred rounds of 6 s. An action still running after that is taken as one that
    // repeats for good.
    advance(600);
    EXPECT_EQ(view->getNumberOfRunningActions(), 1u) << "without end";
}

TEST_F(KidsRoomDecorationTest, TheTrainsTakeTurnsOnTheirTours) {
    struct Case {
        const char* name;
        int view;
        bool flag22;
        bool minigame;
        // For each train, where it starts and where its first stop is, in view coordinates.
        // Starting at -25 or 100 puts a train's centre outside or on the edge of the view's width
        // of 100.
        float start0, firstStop0, start1, firstStop1;
        int trainSounds;
    };
    const Case cases[] = {
        {"a view without flag 22", 5, false, false, 100, 100, 0, 0, 0},
        {"another view", 5, true, false, 100, 71.5f, -25, 50, 1},
        {"view 2", 2, true, false, 62.5f, 50, 50, 67.5f, 0},
        {"the minigame away from view 12", 5, true, true, 100, 71.5f, -25, 50, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.flag22)
            setFlags({22});
        if (c.minigame)
            playMinigame();
        FixtureView* view = makeView(c.view, {"sup_" + std::to_string(c.view) + "_mistake.png"});
        decorate("train", view);
        // The decoy overlay, then the trains.
        const auto& children = view->getChildren();
        // One overlay and one train without flag 22; the flag adds the second train. The children
        // are then taken by index, so this count has to hold first.
        ASSERT_EQ(children.size(), c.flag22 ? 3u : 2u);
        engine::Node* decoy = children[0];
        engine::Node* train0 = children[1];
        engine::Node* train1 = c.flag22 ? children[2] : nullptr;
        EXPECT_FLOAT_EQ(train0->getPositionX(), c.start0);
        EXPECT_FLOAT_EQ(train0->getPositionY(), 55);
        // In the minigame the decoy is moved to train 1's start, here -25, even away from view 12.
        // Otherwise it keeps its centred 50.
        EXPECT_FLOAT_EQ(decoy->getPositionX(), c.minigame ? c.start1 : 50);
        advance(1.5f);
        EXPECT_NEAR(train0->getPositionX(), c.firstStop0, 0.01f);
        advance(HeadlessApp::FRAME);
        EXPECT_EQ(played("train.mp3"), c.trainSounds);
        // Without flag 22 there is no second train, and train 0 never left its start, so the
        // checks of the turns do not apply.
        if (!train1)
            continue;
        EXPECT_FLOAT_EQ(train1->getPositionX(), c.start1) << "train 1 waits for its turn";
        // This brings the total to 10 s, the end of train 0's tour. Train 1 then needs 3.75 s to
        // its first stop, at 13.75 s.
        advance(10 - 1.5f - HeadlessApp::FRAME);
        EXPECT_NEAR(train0->getPositionX(), c.start0, 0.01f) << "back at its start";
        advance(3.75f);
        EXPECT_NEAR(train1->getPositionX(), c.firstStop1, 0.01f);
        // 13.75 + 7.5 is 21.25 s, which is 1.5 s into train 0's second tour from 19.75 s, so it
        // must be at its first stop again while train 1 waits at its start.
        advance(6 + 1.5f);
        EXPECT_NEAR(train0->getPositionX(), c.firstStop0, 0.01f) << "train 0 again from 19.75 s";
        EXPECT_NEAR(train1->getPositionX(), c.start1, 0.01f);
        EXPECT_EQ(DataManager::sharedManager()->getTemporaryFlag("train_mistake").asInt(), 0);
    }
}

TEST_F(KidsRoomDecorationTest, TheDecoyTrainRunsBesideTrainOneOnceInViewTwelve) {
    setFlags({22});
    playMinigame();
    FixtureView* view = makeView(12, {"sup_12_mistake.png"});
    decorate("train", view);
    ASSERT_EQ(view->getChildrenCount(), 3u);
    engine::Node* decoy = view->getChildren()[0];
    engine::Node* train0 = view->getChildren()[1];
    engine::Node* train1 = view->getChildren()[2];
    EXPECT_FLOAT_EQ(decoy->getPositionX(), -25);
    DataManager* data = DataManager::sharedManager();
    // Train 1 reaches its stop at 10 + 3.75 s. Checking one frame before and one frame after pins
    // the flag to that moment.
    advance(13.75f - HeadlessApp::FRAME);
    EXPECT_EQ(data->getTemporaryFlag("train_mistake").asInt(), 0);
    advance(2 * HeadlessApp::FRAME);
    EXPECT_EQ(data->getTemporaryFlag("train_mistake").asInt(), 1);
    EXPECT_NEAR(train1->getPositionX(), 50, 0.01f);
    EXPECT_NEAR(decoy->getPositionX(), 50, 0.01f) << "the decoy moves with train 1";
    EXPECT_FLOAT_EQ(decoy->getPositionY(), 55);
    // Outside this case the trains would have begun new tours by now. Here the round is not
    // repeated, and no action may be left on the view.
    advance(30);
    EXPECT_NEAR(train1->getPositionX(), 50, 0.01f) << "then both stand still";
    EXPECT_NEAR(decoy->getPositionX(), 50, 0.01f);
    EXPECT_NEAR(train0->getPositionX(), 100, 0.01f);
    EXPECT_EQ(view->getNumberOfRunningActions(), 0u);
}

TEST_F(KidsRoomDecorationTest, TheClearViewEndsTheGameOutsideTheMinigame) {
    FixtureView* view = makeView(9);
    decorate("clear", view);
    // No tap is involved: decorating view 9 is by itself enough to start the ending.
    expectEndingChain(5);
}

TEST_F(KidsRoomDecorationTest, TheClearViewDoesNothingInTheMinigame) {
    playMinigame();
    FixtureView* view = makeView(9);
    decorate("clear", view);
    // The empty text is backed by a search for the layer itself, so no story may be open at all.
    EXPECT_EQ(readStory(3), "");
    EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr);
}

}  // namespace
}  // namespace script_test
