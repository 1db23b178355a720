// The Christmas room's view decorations, its fire and its clear step.
#include <gtest/gtest.h>

#include "ChristmasActionManager.h"
#include "DataManager.h"
#include "RotateSprite.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

// Fixture views measure 100 by 110, so expected places are written as a fraction of 100 across or
// of 110 up.
class ChristmasDecorationTest : public ScriptTest {
protected:
    ChristmasDecorationTest() : ScriptTest("christmas") {}

    static void decorate(const std::string& key, MainSprite* view) {
        ChristmasActionManager::getInstance()->backAction(key, view);
    }
};

TEST_F(ChristmasDecorationTest, TheTrainWaitsOutOfSightUntilItsFlag) {
    FixtureView* view = makeView(31, {"sup_31_train.png"});
    decorate("train", view);
    EXPECT_TRUE(app_->logged("train"));
    // -50 puts the train left of the view's edge; with flag 4 it stands at 50, the middle.
    EXPECT_FLOAT_EQ(view->getChildByName("sup_31_train.png")->getPositionX(), -0.5f * 100);
    EXPECT_FLOAT_EQ(view->getChildByName("sup_31_train.png")->getPositionY(), 0.5f * 110);

    setFlags({4});
    // A second view is needed because the flag is read when a view is decorated.
    FixtureView* later = makeView(31, {"sup_31_train.png"});
    decorate("train", later);
    EXPECT_FLOAT_EQ(later->getChildByName("sup_31_train.png")->getPositionX(), 50);
}

TEST_F(ChristmasDecorationTest, TheMonkeysRingBellsOnlyInViewNine) {
    struct Case {
        int view;
        bool minigame;
        int bellsPerPass;
    };
    const Case cases[] = {{9, false, 6}, {5, false, 0}, {9, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + (c.minigame ? " in the minigame" : ""));
        // The fixture is already set up when the body starts, so each row tears it down first.
        // Without this the minigame state and the sound counts would carry over.
        TearDown();
        SetUp();
        if (c.minigame)
            playMinigame();
        FixtureView* view = makeView(c.view, {"sup_9_mistake.png"});
        view->addRotatePiece("monkey_0.png");
        view->addRotatePiece("monkey_1.png");
        decorate("monkey", view);
        // One pass: four single swings of 1.8 s, both together, a pause of 1.5 s.
        advance(0.6f);
        EXPECT_NEAR(view->rotateList[0]->getRotation(), -45, 0.5f);
        // Ends exactly at the close of the first pass, 4 x 1.8 + 1.8 + 1.5 = 10.5 s. The next bell
        // is due half a second later, so the count holds one pass: four single rings and two
        // together make 6.
        advance(10.5f - 0.6f);
        EXPECT_EQ(played("handbell.mp3"), c.bellsPerPass);
        EXPECT_NEAR(view->rotateList[0]->getRotation(), 0, 0.5f);
        EXPECT_NEAR(view->rotateList[1]->getRotation(), 0, 0.5f);
        advance(10.5f);
        EXPECT_EQ(played("handbell.mp3"), 2 * c.bellsPerPass) << "it repeats";
        if (c.minigame) {
            // The monkey itself is invisible, but with cascading off its opacity does not pass to
            // its children, so the mistake picture hung on it can still be seen.
            EXPECT_EQ(view->rotateList[0]->getOpacity(), 0);
            EXPECT_FALSE(view->rotateList[0]->isCascadeOpacityEnabled());
            // The picture has moved from the view to the first monkey, and so swings along with
            // it.
            EXPECT_EQ(view->getChildByName("sup_9_mistake.png"), nullptr);
            EXPECT_NE(view->rotateList[0]->getChildByName("sup_9_mistake.png"), nullptr);
        }
    }
}

TEST_F(ChristmasDecorationTest, EachBellSendsItsNotesFromItsMonkey) {
    FixtureView* view = makeView(9);
    view->addRotatePiece("monkey_0.png");
    view->addRotatePiece("monkey_1.png");
    decorate("monkey", view);
    // Piece 0 rings at 0.5 s, piece 1 at 4.1 s.
    advance(0.6f);
    // The notes are the newest child, hence the last one. The cast gives null if something else
    // was added after them.
    auto* notes = dynamic_cast<engine::ParticleSystemQuad*>(view->getChildren().back());
    ASSERT_NE(notes, nullptr);
    // The unit for the notes' size, speed and gravity: 15, which gives a speed of 45 and a gravity
    // of (37.5, -15).
    const float s = 0.15f * 100;
    EXPECT_EQ(notes->getPosition(), engine::Vec2(25, 0.55f * 110));
    EXPECT_EQ(notes->getGravity(), engine::Vec2(2.5f * s, -s));
    EXPECT_FLOAT_EQ(notes->getStartSize(), s);
    EXPECT_FLOAT_EQ(notes->getSpeed(), 3 * s);
    EXPECT_FLOAT_EQ(notes->getAngle(), 135);
    EXPECT_FLOAT_EQ(notes->getStartColor().b, 1);
    EXPECT_FLOAT_EQ(notes->getEndColor().b, 255) << "kept as the room gives it";
    // 0.6 + 3.6 = 4.2 s, just after the second monkey's first ring at 4.1 s.
    advance(3.6f);
    notes = dynamic_cast<engine::ParticleSystemQuad*>(view->getChildren().back());
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->getPosition(), engine::Vec2(75, 0.55f * 110));
    // The second monkey's notes mirror the first's: gravity across changes sign, and the angle is
    // 45 instead of 135.
    EXPECT_EQ(notes->getGravity(), engine::Vec2(-2.5f * s, -s));
    EXPECT_FLOAT_EQ(notes->getAngle(), 45);
    EXPECT_FLOAT_EQ(notes->getStartColor().r, 1);
}

TEST_F(ChristmasDecorationTest, AViewWithOneRotatingPieceSwingsWhatItHas) {
    FixtureView* view = makeView(9);
    view->addRotatePiece("monkey_0.png");
    decorate("monkey", view);
    advance(10.5f);
    EXPECT_EQ(played("handbell.mp3"), 4);
    FixtureView* bare = makeView(9);
    decorate("monkey", bare);
    // Nothing to compare here: a view with no rotating piece just has to run on without a crash.
    advance(1);
}

TEST_F(ChristmasDecorationTest, RatsBobTwiceAsHighInViewThirtyFour) {
    for (int back : {34, 5}) {
        FixtureView* view = makeView(back);
        decorate("rats", view);
        advance(3);
        // Offsets from the middle height of 55 at the 3 s mark. Rat 2, for example, is 0.08 x 110
        // = 8.8 up in view 5 and 17.6 in view 34.
        const float heights[4] = {0.02f, 0.04f, 0.08f, 0.06f};
        for (int i = 0; i < 4; ++i) {
            // The view's number is part of the picture name, and the decoration itself adds the
            // rats: makeView was given no overlays.
            engine::Node* rat =
                view->getChildByName("sup_" + std::to_string(back) + "_rat_" + std::to_string(i) + ".png");
            ASSERT_NE(rat, nullptr) << back << " rat " << i;
            EXPECT_EQ(rat->getLocalZOrder(), 3);
            EXPECT_NEAR(rat->getPositionY() - 55, heights[i] * 110 * (back == 34 ? 2 : 1), 0.05f)
                << back << " " << i;
        }
        view->removeFromParent();
    }
}

TEST_F(ChristmasDecorationTest, AfterFlagTwentySixRatsPopUpOnlyInViewThirtyFour) {
    setFlags({26});
    FixtureView* elsewhere = makeView(5);
    decorate("rats", elsewhere);
    // With flag 26 set, the bobbing rats are gone as well, so view 5 stays empty.
    EXPECT_EQ(elsewhere->getChildrenCount(), 0u);

    FixtureView* view = makeView(34);
    decorate("rats", view);
    engine::Node* rat = view->getChildByName("ani_rat_7.png");
    ASSERT_NE(rat, nullptr);
    EXPECT_FLOAT_EQ(rat->getPositionY(), 44);
    advance(1.8f);
    EXPECT_NEAR(rat->getPositionY(), 5, 0.05f) << "up to half its own height";
    // Rat 7 pops in each of the five groups of a 10 s pass, and the pass starts again.
    advance(10 - 1.8f);
    // One sound for each of the five groups, so 5 after one pass and 10 after two.
    EXPECT_EQ(played("nyu.mp3"), 5);
    advance(10);
    EXPECT_EQ(played("nyu.mp3"), 10);
}

TEST_F(ChristmasDecorationTest, TheMinigameRatDecoyIsUpAfterSevenPointTwoSeconds) {
    setFlags({26});
    playMinigame();
    FixtureView* view = makeView(34, {"sup_34_mistake.png"});
    decorate("rats", view);
    DataManager* data = DataManager::sharedManager();
    // Two frames short of 7.2 s, then three frames on, brackets the moment the flag changes to
    // within a few frames.
    advance(7.2f - 2 * testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(data->getTemporaryFlag("rat_mistake").asInt(), 0);
    advance(3 * testing_support::HeadlessApp::FRAME);
    // The temporary flag turns to 1 when the decoy is up, so other code can tell when it is there
    // to be found.
    EXPECT_EQ(data->getTemporaryFlag("rat_mistake").asInt(), 1);
    engine::Node* decoy = view->getChildByName("sup_34_mistake.png");
    EXPECT_NEAR(decoy->getPositionY(), 6, 0.05f);
    advance(20);
    EXPECT_NEAR(decoy->getPositionY(), 6, 0.05f) << "the decoy stays up; no second pass";
    // Four sounds against five in a normal pass, even after 20 s more: the sequence stops with the
    // decoy.
    EXPECT_EQ(played("nyu.mp3"), 4);
}

TEST_F(ChristmasDecorationTest, TheFireIsSmallerInViewTwo) {
    struct Case {
        int view;
        int particles;
        float startSize;
        float y;
    };
    const Case cases[] = {{2, 30, 0.04f * 100, 0.335f * 110}, {14, 100, 0.05f * 100, 0.5f * 110}};
    for (const Case& c : cases) {
        FixtureView* view = makeView(c.view);
        engine::ParticleSystemQuad* fire = ChristmasActionManager::getInstance()->getFireParticle(view);
        ASSERT_NE(fire, nullptr);
        // The fire comes back without a parent, so the caller has to add it to a view before it
        // shows.
        EXPECT_EQ(fire->getParent(), nullptr);
        EXPECT_EQ(fire->getTotalParticles(), c.particles) << c.view;
        EXPECT_FLOAT_EQ(fire->getStartSize(), c.startSize) << c.view;
        EXPECT_FLOAT_EQ(fire->getPositionY(), c.y) << c.view;
        // The emitter removes itself when it finishes, so a pointer to it must not be kept beyond
        // that.
        EXPECT_TRUE(fire->isAutoRemoveOnFinish());
    }
}

TEST_F(ChristmasDecorationTest, TheFireAndTheTreeWaitForTheirFlags) {
    struct Case {
        const char* key;
        int view;
        int flag;
        std::size_t pictures;
    };
    // The last column counts the children the decoration adds once the flag is set; before that it
    // must add none.
    const Case cases[] = {{"fire", 2, 24, 1}, {"tree", 30, 30, 3}};
    for (const Case& c : cases) {
        FixtureView* before = makeView(c.view);
        decorate(c.key, before);
        EXPECT_EQ(before->getChildrenCount(), 0u) << c.key;
        setFlags({c.flag});
        FixtureView* after = makeView(c.view);
        decorate(c.key, after);
        EXPECT_EQ(after->getChildrenCount(), c.pictures) << c.key;
    }
}

TEST_F(ChristmasDecorationTest, TheTreeLightsBlinkInTheirOrder) {
    setFlags({30});
    FixtureView* view = makeView(30);
    decorate("tree", view);
    ASSERT_EQ(view->getChildrenCount(), 3u);
    // Light 1 three times, then 0, then 2; each blink lasts 1.7 s.
    advance(1.5f);
    EXPECT_EQ(view->getChildByName("sup_30_tree_1.png")->getOpacity(), 255);
    EXPECT_EQ(view->getChildByName("sup_30_tree_0.png")->getOpacity(), 0);
    // 1.5 + 5.1 = 6.6 s, which is 1.5 s into the fourth blink, the one of light 0.
    advance(3 * 1.7f);
    EXPECT_EQ(view->getChildByName("sup_30_tree_0.png")->getOpacity(), 255);
    EXPECT_EQ(played("shine.mp3"), 4);
    // Now at 10 s. The five blinks ended at 8.5 s and no sixth sound has come, so a pause follows
    // them; the new pass starts within the next second.
    advance(1.7f * 2);
    EXPECT_EQ(played("shine.mp3"), 5);
    advance(1);
    EXPECT_EQ(played("shine.mp3"), 6) << "a new pass";
}

TEST_F(ChristmasDecorationTest, TheClearStepSettlesTheBallsOnce) {
    DataManager* data = DataManager::sharedManager();
    // Items 12 and 14 must go and 3 must stay, which shows that the step removes chosen items and
    // does not empty the list.
    for (int item : {3, 12, 14})
        data->addNewItem(item);
    engine::Sprite* picture = engine::Sprite::create();
    // The second call finds the flags set and the items gone, and must leave the same state.
    for (int call = 0; call < 2; ++call) {
        ChristmasActionManager::getInstance()->clearAction("clear", picture);
        EXPECT_TRUE(data->getEnableFlagWithFlagID(34)) << call;
        EXPECT_TRUE(data->getEnableFlagWithFlagID(35)) << call;
        EXPECT_EQ(data->getItems(), std::vector<int>{3}) << call;
    }
    EXPECT_TRUE(app_->logged("0:::0"));
    EXPECT_TRUE(app_->logged("1:::1"));
    EXPECT_EQ(app_->logs().count("クリアにする2"), 2);
    EXPECT_EQ(picture->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace script_test
