// The stories of the room scripts: the Christmas ending through its four stories to the clear
// scene, the guest house's ending chain, and a tap step that waits for its story.
#include <gtest/gtest.h>

#include "ChristmasActionManager.h"
#include "ClearScene.h"
#include "DataManager.h"
#include "GuestHouseActionManager.h"
#include "StoryLayer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

// Follows room scripts through their stories to the end of the game. A step is started by a tap or
// a view entry, and readStory then yields each story's text and closes it, which lets the script
// move on to its next picture, music or story. The calls therefore have to follow the script's
// order, since a story left open holds back what comes after it. The endings finish in a white
// fade, and for Christmas the test goes on into the clear scene, which settles flags and items
// under that title.
class ChristmasEndingTest : public ScriptTest {
protected:
    ChristmasEndingTest() : ScriptTest("christmas") {}
};

TEST_F(ChristmasEndingTest, TheLastBallPlaysTheFourStoriesToTheClearSceneThroughWhite) {
    setFlags({34});
    // Held from the start so that the empty item list at the end proves that the clear scene took
    // it.
    DataManager::sharedManager()->addNewItem(12);
    FixtureView* view = makeView(27, {"sup_27_chain.png"});
    Completion done;
    ChristmasActionManager::getInstance()->touchAction("ball_1", view, completion(done));
    // The chain has to be gone 2.4 s after the tap, before the first story is read.
    advance(2.4f);
    EXPECT_EQ(view->getChildByName("sup_27_chain.png")->getOpacity(), 0);

    EXPECT_EQ(readStory(3), "Story ending.");
    EXPECT_EQ(music(), "bgm_ending.mp3");
    ASSERT_NE(view->getChildByName("back_3.png"), nullptr);
    EXPECT_EQ(readStory(15), "Story ending1.");
    EXPECT_EQ(view->getChildByName("back_3.png"), nullptr) << "the finale removed itself";
    EXPECT_EQ(music(), "ending_christmas_1.mp3");
    // The pig is a child of the last picture, so the positions below are in that picture's
    // coordinates.
    engine::Node* lastBack = view->getChildByName("last_back.png");
    ASSERT_NE(lastBack, nullptr);
    engine::Node* lastPig = lastBack->getChildByName("last_pig.png");
    ASSERT_NE(lastPig, nullptr);
    // Waiting without reading keeps the second story open while the pig's place is measured; the
    // readStory(0) that follows then finds it already there.
    ASSERT_NE(waitForStory(20), nullptr);
    EXPECT_NEAR(lastPig->getPositionX(), 50, 0.01f);
    EXPECT_NEAR(lastPig->getPositionY(), 82.5f, 0.01f);
    EXPECT_EQ(readStory(0), "Story ending2.");
    EXPECT_EQ(readStory(15), "Story ending3.");
    // Between the two stories the pig moves from (50, 82.5) to (120, 71.5). With a picture 100
    // wide, x = 120 puts its position 20 beyond the right edge.
    EXPECT_NEAR(lastPig->getPositionX(), 120, 0.01f);
    EXPECT_NEAR(lastPig->getPositionY(), 71.5f, 0.01f);

    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 6);
    EXPECT_EQ(fade->getFadeColor(), engine::Color3B::WHITE);
    // Half a second more than the 6 s fade, so the clear scene has taken over by the time it is
    // looked for.
    advance(6.5f);
    EXPECT_NE(app_->findNodeOfType<ClearScene>(), nullptr);
    EXPECT_EQ(done.calls, 0) << "the ending never completes its tap";
    // Under this title the clear scene settles the balls in its tap's place.
    EXPECT_TRUE(DataManager::sharedManager()->getEnableFlagWithFlagID(35));
    EXPECT_TRUE(DataManager::sharedManager()->getItems().empty());
}

// From the moment the ending music starts (view 100 x 110): the finale fades in, pig A shows and
// gives way to pig B, the pig layer comes, the close-up jumps to four times its size and eases
// back to its own size and place. Probes fall inside waits, where nothing moves.
TEST_F(ChristmasEndingTest, TheFinaleShowsPigAThenPigBAndZoomsOutOfThePigCloseUp) {
    setFlags({34});
    FixtureView* view = makeView(27, {"sup_27_chain.png"});
    Completion done;
    ChristmasActionManager::getInstance()->touchAction("ball_1", view, completion(done));
    StoryLayer* story = waitForStory(5);
    ASSERT_NE(story, nullptr);
    app_->tap(testing_support::HeadlessApp::worldCenter(story));
    for (int frame = 0; frame < 120 && music() != "bgm_ending.mp3"; ++frame)
        advance(testing_support::HeadlessApp::FRAME);
    ASSERT_EQ(music(), "bgm_ending.mp3");

    engine::Node* finale = view->getChildByName("back_3.png");
    ASSERT_NE(finale, nullptr);
    engine::Node* pigA = finale->getChildByName("anim_26_pig.png");
    engine::Node* pigB = finale->getChildByName("anim_26_pig_1.png");
    engine::Node* pigLayer = view->getChildByName("anim_back.png");
    ASSERT_NE(pigA, nullptr);
    ASSERT_NE(pigB, nullptr);
    ASSERT_NE(pigLayer, nullptr);
    engine::Node* closeUp = pigLayer->getChildByName("anim_pig.png");
    ASSERT_NE(closeUp, nullptr);
    EXPECT_FLOAT_EQ(closeUp->getPositionX(), 0);
    EXPECT_FLOAT_EQ(closeUp->getPositionY(), 0);
    const float ownScale = closeUp->getScale();

    const int start = frame();
    const auto at = [&](float seconds) {
        advance(static_cast<float>(framesOf(seconds) - (frame() - start)) / 60);
    };
    at(1.5f);
    EXPECT_EQ(finale->getOpacity(), 255);
    EXPECT_EQ(pigA->getOpacity(), 0);
    EXPECT_EQ(pigB->getOpacity(), 0);
    at(3.5f);
    EXPECT_EQ(pigA->getOpacity(), 255);
    EXPECT_EQ(pigB->getOpacity(), 0);
    EXPECT_EQ(pigLayer->getOpacity(), 0);
    at(5.5f);
    EXPECT_EQ(pigA->getOpacity(), 0);
    EXPECT_EQ(pigB->getOpacity(), 255);
    EXPECT_EQ(pigLayer->getOpacity(), 0);
    at(7.6f);
    EXPECT_EQ(view->getChildByName("back_3.png"), nullptr) << "the finale removed itself";
    EXPECT_EQ(pigLayer->getOpacity(), 255);
    EXPECT_NEAR(closeUp->getScale(), 4 * ownScale, 1e-4f);
    EXPECT_FLOAT_EQ(closeUp->getPositionX(), 0);
    at(11.0f);
    EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr);
    at(11.2f);
    EXPECT_NE(app_->findNodeOfType<StoryLayer>(), nullptr) << "the story ending1 comes when the zoom ends";
    EXPECT_NEAR(closeUp->getScale(), ownScale, 1e-4f);
    EXPECT_NEAR(closeUp->getPositionX(), 67.5f, 0.01f);
    EXPECT_NEAR(closeUp->getPositionY(), 53.35f, 0.01f);
}

// Runs the clear scene directly, with no tap and no ending before it, to show that the title alone
// decides whether flags 34 and 35 are set and the items taken.
TEST_F(ChristmasEndingTest, TheClearSceneAsksForTheClearStepOnlyUnderItsTitle) {
    struct Case {
        const char* room;
        bool settled;
    };
    const Case cases[] = {{"christmas", true}, {"guesthouse", false}};
    for (const Case& c : cases) {
        // The title has to change before SetUp, which builds the game for it. TearDown comes first
        // because gtest has already set up the fixture once, and on the second pass the previous
        // row is still standing.
        room_ = c.room;
        TearDown();
        SetUp();
        DataManager* data = DataManager::sharedManager();
        for (int item : {12, 14})
            data->addNewItem(item);
        app_->runScene(ClearScene::createScene());
        // One value drives all three checks: under "christmas" both flags are set and both items
        // go, under "guesthouse" the flags stay off and the items stay.
        EXPECT_EQ(data->getEnableFlagWithFlagID(34), c.settled) << c.room;
        EXPECT_EQ(data->getEnableFlagWithFlagID(35), c.settled) << c.room;
        EXPECT_EQ(data->getItems().empty(), c.settled) << c.room;
    }
}

TEST_F(ChristmasEndingTest, DontOpenCompletesWhenItsStoryCloses) {
    FixtureView* view = makeView(14);
    Completion done;
    ChristmasActionManager::getInstance()->touchAction("dontopen", view, completion(done));
    // After 2 s the story has not been closed, so the tap is still waiting; closing it through
    // readStory is what brings the single completion.
    advance(2);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(readStory(2), "Story dontopen.");
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
}

// The same fixture under the guest house title, which decides the stories that can be found.
class GuestHouseEndingTest : public ScriptTest {
protected:
    GuestHouseEndingTest() : ScriptTest("guesthouse") {}
};

TEST_F(GuestHouseEndingTest, TheClearViewEndsTheGameOutsideTheMinigame) {
    FixtureView* view = makeView(3);
    // The ending hangs on entering the view, not on a tap, so there is no completion to check; the
    // two stories and the fade are the evidence.
    GuestHouseActionManager::getInstance()->backAction("clear", view);
    EXPECT_EQ(readStory(2), "Story ending.");
    EXPECT_EQ(music(), "bgm_ending.mp3");
    EXPECT_EQ(readStory(2), "Story ending2.");
    engine::TransitionFade* fade = runningFade();
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 5);
    EXPECT_EQ(fade->getFadeColor(), engine::Color3B::WHITE);
}

TEST_F(GuestHouseEndingTest, TheClearViewDoesNothingInTheMinigame) {
    // The minigame has to be on before the view is entered, since that is when the script is asked
    // to act.
    playMinigame();
    FixtureView* view = makeView(3);
    GuestHouseActionManager::getInstance()->backAction("clear", view);
    // An empty text means that no story came, though this call is given 3 where the test above
    // finds its story with 2. The search for a layer then rules out one that opened without text.
    EXPECT_EQ(readStory(3), "");
    EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr);
}

TEST_F(GuestHouseEndingTest, AStoryTheRoomLacksLetsItsTapGoOn) {
    // This room has no "dontopen" story: the step must not leave the tap blocked.
    FixtureView* view = makeView(3);
    Completion done;
    // The Christmas script is run on purpose under the guest house title: it knows the step
    // "dontopen", but the story of that name is looked up in the current room. The tap has to
    // complete with true within 0.1 s, without a story to close.
    ChristmasActionManager::getInstance()->touchAction("dontopen", view, completion(done));
    advance(0.1f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
}

}  // namespace
}  // namespace script_test
