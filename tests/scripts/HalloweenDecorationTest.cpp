// The Halloween room's view decorations with their minigame decoys, and its clear step.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "HalloweenActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

// Checks the Halloween script's view decorations, the decoys that some of them have in the
// minigame, and the steps for the clear picture. The state has to be in place before decorate is
// called: flags 6, 20 and 32 bring cats, tower and grave to life, the other flag "dark" brings the
// ghosts, and the minigame switches the decoys on. Where such a condition counts, the view is also
// built without it, to show that it then stays still. After that the clock is moved through the
// loops, usually into a second pass to prove that they repeat.
class HalloweenDecorationTest : public ScriptTest {
protected:
    HalloweenDecorationTest() : ScriptTest("halloween") {}

    static void decorate(const std::string& key, MainSprite* view) {
        HalloweenActionManager::getInstance()->backAction(key, view);
    }
    // Takes any parent node and gives -1 for a missing child, which keeps "not there" apart from
    // "faded out".
    static int opacityOf(engine::Node* parent, const std::string& name) {
        engine::Node* node = parent->getChildByName(name);
        return node ? node->getOpacity() : -1;
    }
    // Reads as 0 until a decoy has appeared and set its flag to 1.
    static int temporary(const char* key) {
        return DataManager::sharedManager()->getTemporaryFlag(key).asInt();
    }
};

TEST_F(HalloweenDecorationTest, TheSpidersHangFromTheCentreRightwards) {
    struct Case {
        int view;
        float spacing;
        float top;
        float lowest;
    };
    // The spiders of view 1 hang closer and lower; elsewhere the fifth lies beyond the edge.
    const Case cases[] = {{1, 7.5f, 79.75f, 0.7f * 110}, {9, 15, 104.5f, 0.9f * 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view));
        TearDown();
        SetUp();
        FixtureView* view = makeView(c.view);
        decorate("spider", view);
        const auto& spiders = view->getChildren();
        ASSERT_EQ(spiders.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(spiders[i]->getPositionX(), 50 + i * c.spacing) << i;
            EXPECT_FLOAT_EQ(spiders[i]->getPositionY(), c.top) << i;
        }
        advance(3);
        EXPECT_NEAR(spiders[0]->getPositionY(), 55, 0.01f) << "half way down after 3 s";
        // The wait is 3 s scaled by the ratio of the two heights: about 2.90 s in view 1 and 2.84
        // s in view 9. The spider is then back up at 77 or 99, slightly under the 79.75 or 104.5
        // where it began.
        advance(3 * (c.lowest / 110) / (c.top / 110));
        EXPECT_NEAR(spiders[0]->getPositionY(), c.lowest, 0.01f);
        EXPECT_FLOAT_EQ(spiders[4]->getPositionX(), 50 + 4 * c.spacing) << "they only go up and down";
    }
}

TEST_F(HalloweenDecorationTest, TheCatsCallInTurnUnderTintedCloudsOnlyWithFlagSix) {
    // Without flag 6 the three cats are simply placed, in this order and with no action running.
    FixtureView* still = makeView(5);
    decorate("cat", still);
    std::vector<std::string> names;
    for (engine::Node* child : still->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names,
              (std::vector<std::string>{"sup_5_cat_0_0.png", "sup_5_no_hat.png", "sup_5_cat_2_0.png"}));
    EXPECT_FLOAT_EQ(still->getChildren()[0]->getPositionX(), 26);
    EXPECT_EQ(still->getNumberOfRunningActions(), 0u);
    // Removed so that the scene holds only the view under test when the flag has changed.
    still->removeFromParent();

    setFlags({6});
    FixtureView* view = makeView(5);
    decorate("cat", view);
    ASSERT_EQ(view->getChildrenCount(), 9u);
    engine::Node* cloud = view->getChildByName("sup_5_cloud_1.png");
    EXPECT_EQ(cloud->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(cloud->getScale(), 0.1f);
    EXPECT_EQ(cloud->getOpacity(), 0);
    // Each call lasts 2.5 s after a pause of 0.5 s; the calling cat is shown 0.5 s to 1.5 s into it.
    const int order[6] = {0, 1, 2, 1, 0, 2};
    // Skips the opening pause, so each round of the loop starts with a call. Its 1 s lands in the
    // middle of the second in which the calling cat is shown, and the 1.5 s finish the 2.5 s of
    // the call.
    advance(0.5f);
    for (int slot = 0; slot < 6; ++slot) {
        advance(1);
        for (int c = 0; c < 3; ++c) {
            const std::string calling = "sup_5_cat_" + std::to_string(c) + "_1.png";
            EXPECT_EQ(opacityOf(view, calling), c == order[slot] ? 255 : 0)
                << "slot " << slot << " cat " << c;
        }
        advance(1.5f);
    }
    EXPECT_EQ(played("cat_0.mp3"), 6);
    // The loop ends at 0.5 + 6 * 2.5 = 15.5 s. The 0.7 s complete the pass at 16.2 s, then come
    // the new pause of 0.5 s and a margin of 0.1 s for the seventh call.
    advance(0.7f + 0.5f + 0.1f);
    EXPECT_EQ(played("cat_0.mp3"), 7) << "a new pass after 16.2 s";
}

TEST_F(HalloweenDecorationTest, TheTowerRocksWithItsPartsOnlyWithFlagTwenty) {
    struct Case {
        int view;
        bool flag;
        engine::Vec2 position;
        float swing;
        std::size_t parts;
    };
    // The flag decides both the rocking and the five parts; without it the tower stands alone with
    // a swing of 0. The view decides the place and the angle: 15 degrees in view 9, 5 in view 21.
    const Case cases[] = {
        {9, false, {50, 13.2f}, 0, 0},
        {9, true, {50, 13.2f}, 15, 5},
        {21, true, {65.6f, 55}, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.view) + (c.flag ? " with flag 20" : ""));
        TearDown();
        SetUp();
        if (c.flag)
            setFlags({20});
        FixtureView* view = makeView(c.view);
        decorate("tower", view);
        ASSERT_EQ(view->getChildrenCount(), 1u);
        engine::Node* tower = view->getChildren()[0];
        EXPECT_EQ(tower->getName(), "sup_" + std::to_string(c.view) + "_tower.png");
        EXPECT_NEAR(tower->getPositionX(), c.position.x, 0.01f);
        EXPECT_NEAR(tower->getPositionY(), c.position.y, 0.01f);
        EXPECT_EQ(tower->getChildrenCount(), c.parts);
        // The tower leans to one side at 2 s and to the other at 4 s.
        advance(2);
        EXPECT_NEAR(tower->getRotation(), -c.swing, 0.01f);
        advance(2);
        EXPECT_NEAR(tower->getRotation(), c.swing, 0.01f);
        // 14 s in all, which is 1 s into the second pass. A pass that did not return to 0 would
        // leave the tower a little more crooked each time.
        advance(10);
        EXPECT_NEAR(tower->getRotation(), 0, 0.01f) << "a pass of 13 s turns by 0 in all";
    }
}

TEST_F(HalloweenDecorationTest, TheGhostsComeOnlyInTheDark) {
    // Neither dark nor in the minigame: no ghosts are added, and the decoy is an ordinary visible
    // part of the view.
    FixtureView* light = makeView(38, {"sup_38_mistake_1.png"});
    decorate("ghost", light);
    EXPECT_EQ(light->getChildrenCount(), 1u);
    EXPECT_EQ(opacityOf(light, "sup_38_mistake_1.png"), 255);
    light->removeFromParent();

    // Set before the view is decorated, because the step decides on entry whether the ghosts come.
    DataManager::sharedManager()->setOtherFlag("dark", 1);
    FixtureView* view = makeView(38, {"sup_38_mistake_1.png"});
    decorate("ghost", view);
    // The overlay that was there and four ghosts.
    EXPECT_EQ(view->getChildrenCount(), 5u);
    EXPECT_EQ(view->getChildByName("sup_38_1.png")->getLocalZOrder(), 2);
    // Outside the minigame: ghosts 1, 2, 0, 3, 1, 2 after a pause of 1 s, 2 s each.
    const int order[6] = {1, 2, 0, 3, 1, 2};
    // 1 s of pause and 1.25 s into the first ghost's 2 s, when it is fully shown; steps of 2 s
    // then meet each ghost at the same point.
    advance(2.25f);
    for (int slot = 0; slot < 6; ++slot) {
        for (int i = 0; i < 4; ++i) {
            const std::string ghost = "sup_38_" + std::to_string(i) + ".png";
            EXPECT_EQ(opacityOf(view, ghost), i == order[slot] ? 255 : 0)
                << "slot " << slot << " ghost " << i;
        }
        advance(2);
    }
    EXPECT_EQ(played("ghost.mp3"), 6);
    // Only the minigame decoy raises this flag, so a full pass outside the minigame leaves it at
    // 0.
    EXPECT_EQ(temporary("ghost"), 0);
}

TEST_F(HalloweenDecorationTest, TheMinigameGhostDecoyShowsAfterFiveSecondsAndStays) {
    playMinigame();
    FixtureView* light = makeView(38, {"sup_38_mistake_1.png"});
    decorate("ghost", light);
    EXPECT_EQ(light->getChildrenCount(), 1u);
    // The decoy must not be seen before its time, so the minigame hides it on entry whether or not
    // it is dark.
    EXPECT_EQ(opacityOf(light, "sup_38_mistake_1.png"), 0) << "hidden, even without the dark";
    light->removeFromParent();

    DataManager::sharedManager()->setOtherFlag("dark", 1);
    FixtureView* view = makeView(38, {"sup_38_mistake_1.png"});
    engine::Node* decoy = view->getChildByName("sup_38_mistake_1.png");
    // Read before the step runs, as the starting height for the bobbing check at the end.
    const float y = decoy->getPositionY();
    decorate("ghost", view);
    EXPECT_EQ(view->getChildByName("sup_38_1.png"), nullptr) << "the decoy stands in for ghost 1";
    advance(2.25f);
    EXPECT_EQ(opacityOf(view, "sup_38_2.png"), 255) << "the minigame cycle begins with ghost 2";
    // Brings the clock to one frame before 6 s, the pause of 1 s plus the 5 s of waiting; two
    // frames later the decoy is out and the flag set.
    advance(6 - 2.25f - testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(temporary("ghost"), 0);
    advance(2 * testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(temporary("ghost"), 1);
    EXPECT_EQ(decoy->getOpacity(), 255);
    // A long wait over many ghost passes: the decoy must not fade with the others, only move up
    // and down by 2.75, which is 0.025 of the height.
    advance(60.5f);
    EXPECT_EQ(decoy->getOpacity(), 255);
    EXPECT_NEAR(decoy->getPositionY(), y + 2.75f, 0.05f) << "bobbing";
}

TEST_F(HalloweenDecorationTest, TheGraveRaisesHandsAndSandOnlyWithFlagThirtyTwo) {
    // Without flag 32 the grave has neither hands nor a running action that could raise them
    // later.
    FixtureView* quiet = makeView(44);
    decorate("grave", quiet);
    EXPECT_EQ(quiet->getChildrenCount(), 0u);
    EXPECT_EQ(quiet->getNumberOfRunningActions(), 0u);
    quiet->removeFromParent();

    setFlags({32});
    FixtureView* view = makeView(44);
    decorate("grave", view);
    ASSERT_EQ(view->getChildrenCount(), 3u) << "the hands are there at once";
    engine::Node* hand = view->getChildren()[0];
    // The hands wait 20.35 below their raised height of 55, that is 0.185 of the view's height of
    // 110.
    EXPECT_NEAR(hand->getPositionY(), 55 - 20.35f, 0.01f);
    // The first bout starts after 2 s; the extra frame lets its sounds and sand begin. Each of the
    // three hands brings its own pair of sounds.
    advance(2 + testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(sounds(), (std::vector<std::string>{"zaa.mp3", "zombie_0.mp3", "zaa.mp3", "zombie_0.mp3",
                                                  "zaa.mp3", "zombie_0.mp3"}));
    EXPECT_EQ(view->getChildrenCount(), 6u) << "three bursts of sand at once";
    // By 4.5 s the hand is fully up.
    advance(2.5f);
    EXPECT_NEAR(hand->getPositionY(), 55, 0.01f);
    // At 8.5 s each hand has made its sinking sound, and 1.5 s later it is back where it started.
    advance(4);
    EXPECT_EQ(played("zuzuzu.mp3"), 3);
    advance(1.5f);
    EXPECT_NEAR(hand->getPositionY(), 55 - 20.35f, 0.01f);
    // At 12 s, 10 s after the first bout, three more bursts make six.
    advance(2);
    EXPECT_EQ(played("zaa.mp3"), 6) << "again after 10 s";
}

TEST_F(HalloweenDecorationTest, TheMacaronDecoyRisesOnlyInTheMinigame) {
    FixtureView* outside = makeView(14, {"sup_14_mistake.png"});
    decorate("macaron", outside);
    // Outside the minigame the overlay stays where it is, with nothing scheduled on it.
    EXPECT_EQ(outside->getNumberOfRunningActions(), 0u);
    outside->removeFromParent();

    playMinigame();
    FixtureView* view = makeView(14, {"sup_14_mistake.png"});
    decorate("macaron", view);
    // Stops one frame before the 3 s at which the decoy is due, and the next advance goes one
    // frame past it, so the flag is pinned to that moment.
    advance(3 - testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(temporary("macaron"), 0);
    advance(2 * testing_support::HeadlessApp::FRAME);
    EXPECT_EQ(temporary("macaron"), 1);
    // It has risen by 13.2, or 0.12 of the height of 110.
    EXPECT_NEAR(view->getChildByName("sup_14_mistake.png")->getPositionY(), 55 + 13.2f, 0.01f);
}

TEST_F(HalloweenDecorationTest, TheClearPictureGetsTwoBobbingGhosts) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("room_image_1.png");
    ASSERT_NE(picture, nullptr);
    // The picture is put into the scene because its ghosts have to move as time passes.
    scene()->addChild(picture);
    HalloweenActionManager::getInstance()->clearAction("clear", picture);
    ASSERT_EQ(picture->getChildrenCount(), 2u);
    engine::Node* first = picture->getChildByName("clear_ghost_0.png");
    engine::Node* second = picture->getChildByName("clear_ghost_1.png");
    EXPECT_EQ(first->getPosition(), engine::Vec2(50, 55));
    // The second ghost runs 0.5 s behind the first: 0.75 s into a fade of 1 s gives 0.75 * 255,
    // about 191.
    advance(1.25f);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_NEAR(second->getOpacity(), 191, 2) << "half a second later";
    // A pass: 4.5 s of bobbing, 1 s fading out, a pause of 0.5 s.
    advance(4.5f);
    EXPECT_EQ(first->getOpacity(), 0);
    EXPECT_NEAR(first->getPositionY(), 55, 0.01f);
    // 6.25 s is a quarter of a second into the second pass, so the ghost is fading in again.
    advance(0.5f);
    EXPECT_GT(first->getOpacity(), 0) << "again";
}

TEST_F(HalloweenDecorationTest, TheClearStepTakesItemThirteenOnly) {
    DataManager* data = DataManager::sharedManager();
    // Item 12 is there to show that the step takes only 13 and does not empty the whole list.
    data->addNewItem(12);
    data->addNewItem(13);
    engine::Sprite* picture = engine::Sprite::create();
    HalloweenActionManager::getInstance()->clearAction("checkItem", picture);
    EXPECT_EQ(data->getItems(), std::vector<int>{12});
    // A second run finds no item 13 left and must change nothing.
    HalloweenActionManager::getInstance()->clearAction("checkItem", picture);
    EXPECT_EQ(data->getItems(), std::vector<int>{12});
    EXPECT_EQ(picture->getChildrenCount(), 0u);
}

}  // namespace
}  // namespace script_test
