// The Tokyo room's view decorations, the mouse's wheel and the clear step.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "TokyoActionManager.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using testing_support::HeadlessApp;

// Hands the room name "tokyo" to ScriptTest. The tests then drive the room's singleton directly,
// and time passes for a script only through advance(), so each check is tied to a known moment.
class TokyoDecorationTest : public ScriptTest {
protected:
    TokyoDecorationTest() : ScriptTest("tokyo") {}

    static void decorate(const std::string& key, MainSprite* view) {
        TokyoActionManager::getInstance()->backAction(key, view);
    }
    // Gives -1 when the view has no child of that name, so a missing sprite fails a check for 0
    // instead of passing as an invisible one.
    static int opacityOf(engine::Node* view, const std::string& name) {
        engine::Node* node = view->getChildByName(name);
        return node ? node->getOpacity() : -1;
    }
    static int temporary(const char* key) {
        return DataManager::sharedManager()->getTemporaryFlag(key).asInt();
    }
};

TEST_F(TokyoDecorationTest, TheLongLightBlinksThreeFiveTwoAndOnceOnlyWithFlagEighteen) {
    FixtureView* dark = makeView(9);
    decorate("long_light", dark);
    EXPECT_EQ(dark->getChildrenCount(), 0u);
    setFlags({18});
    FixtureView* view = makeView(9);
    decorate("long_light", view);
    engine::Node* light = view->getChildByName("anim_9_light.png");
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getOpacity(), 0);
    // When each blink begins, over two cycles of 5.5 s.
    std::vector<float> starts;
    int before = 0;
    // Steps one frame at a time because a blink's start is seen only by comparing neighbouring
    // frames. The last expected start is 5.5 + 4.9 = 10.4 s, and a third cycle would begin its
    // first blink at 12 s, so 11.2 s holds exactly two cycles.
    for (int frame = 1; frame <= framesOf(11.2f); ++frame) {
        advance(HeadlessApp::FRAME);
        // Only the change from fully dark to lit counts as a start. A fade that takes several
        // frames is therefore recorded once, provided the light returns to 0 between blinks.
        if (before == 0 && light->getOpacity() > 0)
            starts.push_back(frame / 60.0f);
        before = light->getOpacity();
    }
    // Starts within a group are 0.3 s apart and groups are 0.6 s apart: 1 to 1.6 is the three, 2.2
    // to 3.4 the five, 4 and 4.3 the two, 4.9 the one.
    const std::vector<float> cycle = {1, 1.3f, 1.6f, 2.2f, 2.5f, 2.8f, 3.1f, 3.4f, 4, 4.3f, 4.9f};
    ASSERT_EQ(starts.size(), 2 * cycle.size());
    // The second half is the same list one cycle later: start 11 is compared with cycle[0] + 5.5 =
    // 6.5 s. The tolerance of one and a half frames allows for a start being noticed only at a
    // frame's end.
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], cycle[i % cycle.size()] + (i < cycle.size() ? 0 : 5.5f), 1.5f / 60) << i;
}

TEST_F(TokyoDecorationTest, TheHoleShowsItsMouseOrMovesTheDecoysInTheMinigame) {
    struct Case {
        const char* name;
        bool minigame;
        bool flag24;
        std::size_t added;
    };
    // The flag matters only outside the minigame. Both minigame rows add no mouse and move the
    // decoys, with or without it.
    const Case cases[] = {
        {"outside the minigame", false, false, 1},
        {"once the mouse has gone", false, true, 0},
        {"in the minigame", true, false, 0},
        {"in the minigame whatever the flag", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh fixture, or flag 24 and the minigame would carry over into the
        // next. The calls stay balanced: the first TearDown ends the SetUp that the framework ran,
        // and the framework ends the last one.
        TearDown();
        SetUp();
        if (c.minigame)
            playMinigame();
        if (c.flag24)
            setFlags({24});
        FixtureView* view = makeView(35, {"sup_35_mistake.png", "sup_35_mistake_1.png"});
        decorate("hole", view);
        // The two decoys are always supplied, so the first row expects 3 children and the others
        // 2. This also decides whether the mouse may be null in the checks below.
        ASSERT_EQ(view->getChildrenCount(), 2 + c.added);
        engine::Node* left = view->getChildByName("sup_35_mistake.png");
        engine::Node* right = view->getChildByName("sup_35_mistake_1.png");
        engine::Node* mouse = view->getChildByName("anim_35_mouse.png");
        if (mouse) {
            EXPECT_NEAR(mouse->getPositionX(), 59.2f, 0.01f);
            EXPECT_NEAR(mouse->getPositionY(), 41.69f, 0.01f);
        }
        // Half a second in, whatever moves has gone 5 units: the decoys apart to 45 and 55, or the
        // mouse from 59.2 to 64.2.
        advance(0.5f);
        EXPECT_FLOAT_EQ(left->getPositionX(), c.minigame ? 45 : 50);
        EXPECT_FLOAT_EQ(right->getPositionX(), c.minigame ? 55 : 50);
        if (mouse) {
            EXPECT_NEAR(mouse->getPositionX(), 64.2f, 0.01f);
        }
        // This stops one frame short of 2.5 s, and the two frames after it cross that moment. The
        // temporary flag is thus pinned to 2.5 s, when the moved sprites are back in place.
        advance(2 - HeadlessApp::FRAME);
        EXPECT_EQ(temporary("mistake_mouse"), 0);
        advance(2 * HeadlessApp::FRAME);
        EXPECT_EQ(temporary("mistake_mouse"), c.minigame ? 1 : 0);
        EXPECT_NEAR(left->getPositionX(), 50, 0.01f);
        EXPECT_NEAR(right->getPositionX(), 50, 0.01f);
        if (mouse) {
            EXPECT_NEAR(mouse->getPositionX(), 59.2f, 0.01f) << "back where it stays";
        }
    }
}

TEST_F(TokyoDecorationTest, TheWheelTurnsWithItsMouseOnlyWithFlagTwentySix) {
    FixtureView* still = makeView(6);
    decorate("wheel", still);
    // Comparing the whole list checks the order of the children as well as the absence of the
    // mouse.
    std::vector<std::string> names;
    for (engine::Node* child : still->getChildren())
        names.push_back(child->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"sup_6_rotate.png", "sup_6_cover.png"}));
    EXPECT_NEAR(still->getChildren()[0]->getPositionY(), 60.17f, 0.01f);
    EXPECT_EQ(still->getNumberOfRunningActions(), 0u);
    still->removeFromParent();

    setFlags({26});
    FixtureView* view = makeView(6);
    decorate("wheel", view);
    ASSERT_EQ(view->getChildrenCount(), 3u);
    // The mouse is the third child, an index the count above makes valid. The cast is needed
    // because a plain Node has no sprite frame to compare.
    auto* mouse = dynamic_cast<engine::Sprite*>(view->getChildren()[2]);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->getName(), "anim_6_mouse_1.png");
    advance(0.1f);
    EXPECT_NEAR(mouse->getPositionY(), 55 + 2.2f, 0.01f);
    advance(0.15f);
    EXPECT_TRUE(mouse->getSpriteFrame() ==
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("anim_6_mouse_2.png"));
    // Now 1.5 s have passed since the start, so -540 degrees means one turn a second,
    // anticlockwise.
    advance(1.25f);
    EXPECT_NEAR(view->getChildByName("sup_6_rotate.png")->getRotation(), -540, 0.5f);
    advance(600);
    EXPECT_EQ(view->getNumberOfRunningActions(), 1u) << "without end";
}

// One hop lasts 0.2 s: up 0.55 in the first tenth of a second and back to 55 in the second.
TEST_F(TokyoDecorationTest, TheMouseOutsideHopsOnlyWithFlagTwentySix) {
    FixtureView* still = makeView(9, {"sup_9_mouse.png"});
    decorate("wheel_out", still);
    EXPECT_EQ(still->getNumberOfRunningActions(), 0u);
    setFlags({26});
    FixtureView* view = makeView(9, {"sup_9_mouse.png"});
    decorate("wheel_out", view);
    advance(0.1f);
    EXPECT_NEAR(view->getChildByName("sup_9_mouse.png")->getPositionY(), 55.55f, 0.01f);
    advance(0.1f);
    EXPECT_NEAR(view->getChildByName("sup_9_mouse.png")->getPositionY(), 55, 0.01f);
}

TEST_F(TokyoDecorationTest, TheUfosPassInTheirOrderOverAndOver) {
    FixtureView* view = makeView(45);
    decorate("ufo", view);
    ASSERT_EQ(view->getChildrenCount(), 4u);
    // After a pause of 1 s, passes of 3 s: UFO 0, 2, 3, 1, 3, 2; each is shown 1 s to 1.5 s in.
    const int order[6] = {0, 2, 3, 1, 3, 2};
    // 2.25 s is the pause of 1 s plus 1.25 s, the middle of the time in which the first UFO is
    // shown. Steps of 3 s then land on the same point of each later pass.
    advance(2.25f);
    for (int slot = 0; slot < 6; ++slot) {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(opacityOf(view, "ufo_" + std::to_string(i) + ".png"), i == order[slot] ? 255 : 0)
                << "slot " << slot << " UFO " << i;
        advance(3);
    }
    // The clock stands at 2.25 + 18 = 20.25 s. The second cycle began at 19 s and its first pass
    // at 20 s, hence six sounds plus one.
    EXPECT_EQ(played("ufo.mp3"), 7) << "a new cycle after 19 s";
    advance(1);
    EXPECT_EQ(opacityOf(view, "ufo_0.png"), 255);
    EXPECT_EQ(temporary("mistake_ufo"), 0);
}

TEST_F(TokyoDecorationTest, TheMinigameUfoStaysWithItsDecoyFromSevenSeconds) {
    playMinigame();
    FixtureView* view = makeView(45, {"sup_45_mistake.png"});
    engine::Node* decoy = view->getChildByName("sup_45_mistake.png");
    decorate("ufo", view);
    EXPECT_EQ(decoy->getOpacity(), 0);
    advance(2.25f);
    EXPECT_EQ(opacityOf(view, "ufo_2.png"), 255);
    // Stops one frame before 7 s, so that the next two frames show the flag changing at that
    // moment and not earlier.
    advance(7 - 2.25f - HeadlessApp::FRAME);
    EXPECT_EQ(temporary("mistake_ufo"), 0);
    advance(2 * HeadlessApp::FRAME);
    EXPECT_EQ(temporary("mistake_ufo"), 1);
    // This is one frame past 10.75 s, which is 1.25 s into the pass that begins at 9.5 s.
    advance(3.75f);
    EXPECT_EQ(opacityOf(view, "ufo_1.png"), 255) << "the other UFOs go on from 9.5 s";
    advance(60);
    EXPECT_EQ(decoy->getOpacity(), 255);
    EXPECT_EQ(opacityOf(view, "ufo_0.png"), 255);
    // At about 70.77 s, 61.27 s have gone by since 9.5 s: 20 whole passes and a 21st under way, in
    // which UFO 0 is shown. The other 3 sounds came earlier.
    EXPECT_EQ(played("ufo.mp3"), 3 + 21) << "a pass every 3 s from 9.5 s";
}

TEST_F(TokyoDecorationTest, TheClearStepTakesItemFourteenOnly) {
    DataManager* data = DataManager::sharedManager();
    data->addNewItem(13);
    data->addNewItem(14);
    engine::Sprite* picture = engine::Sprite::create();
    TokyoActionManager::getInstance()->clearAction("checkItem", picture);
    EXPECT_EQ(data->getItems(), std::vector<int>{13});
    // Repeating the step with item 14 already gone must do no harm, and the key "clear" leaves the
    // items alone here, though as a tap key it starts the ending.
    TokyoActionManager::getInstance()->clearAction("checkItem", picture);
    TokyoActionManager::getInstance()->clearAction("clear", picture);
    EXPECT_EQ(data->getItems(), std::vector<int>{13});
}

}  // namespace
}  // namespace script_test
