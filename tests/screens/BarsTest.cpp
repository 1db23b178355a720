/*
 * Builds the item bar and the arrow bar in a headless app, taps their nodes and checks the node
 * tree, the DataManager state, the sounds and the log. State is shared through the DataManager
 * singleton and the director's event dispatcher, so a test first sets items, flags or override
 * tables and then shows the bar. ArrowsTest extends BarsTest with its own table of views and
 * collects the value of each move event. effectsPlayed and javaCalls hand over what was recorded
 * since their last call, so a bare call to either throws away earlier entries.
 */
#include <cmath>

#include "DataManager.h"
#include "GameScene.h"
#include "MenuItemScale.h"
#include "SettingScene.h"
#include "TopMenuSprite.h"
#include "UnderMenuSprite.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

using engine::Value;
using engine::ValueMap;

class BarsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
    }
    // An item bar of 360 x 72 points centred at (180, 600) on a scene of its own.
    TopMenuSprite* showItemBar() {
        auto* scene = engine::Scene::create();
        auto* bar = TopMenuSprite::create(engine::Rect(180, 600, 360, 72));
        scene->addChild(bar);
        app().runScene(scene);
        return bar;
    }
    // An item's box carries the item ID as its tag, so the ID is enough to find it.
    static engine::MenuItemToggle* box(TopMenuSprite* bar, int itemID) {
        return findItem<engine::MenuItemToggle>(bar, itemID);
    }
    // Gives the item IDs in child order, not by position on screen; an empty vector means that the
    // bar holds no boxes.
    static std::vector<int> boxTags(TopMenuSprite* bar) {
        std::vector<int> tags;
        collectToggles(bar, tags);
        return tags;
    }
    // Walks depth first, a node before its children, and appends to the caller's vector without
    // clearing it.
    static void collectToggles(engine::Node* node, std::vector<int>& tags) {
        if (auto* toggle = dynamic_cast<engine::MenuItemToggle*>(node))
            tags.push_back(toggle->getTag());
        for (engine::Node* child : node->getChildren())
            collectToggles(child, tags);
    }
};

TEST_F(BarsTest, TheItemBarShowsTheMenuButtonThenTheHeldItemsInPickUpOrder) {
    DataManager* data = DataManager::sharedManager();
    // The order 2, 1, 3 differs from ID order, so a bar that sorted its items would show 1, 2, 3
    // and fail.
    data->addNewItem(2);
    data->addNewItem(1);
    data->addNewItem(3);
    data->setSelectedItemID(1);
    TopMenuSprite* bar = showItemBar();

    const float margin = 5;
    // Seven slots share the width, each a box and a margin: (360 - 35) / 7 is about 46.43 points.
    // The menu button takes the first slot.
    const float boxSize = (360 - 7 * margin) / 7;
    EXPECT_EQ(boxTags(bar), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(box(bar, 2)->getSelectedIndex(), 0u);
    // Index 1 is the selected look. The selection was made before the bar existed, so the bar has
    // to read it while building its boxes.
    EXPECT_EQ(box(bar, 1)->getSelectedIndex(), 1u);
    EXPECT_EQ(box(bar, 3)->getSelectedIndex(), 0u);

    const engine::Rect first = testing_support::HeadlessApp::worldRect(box(bar, 2));
    EXPECT_NEAR(first.size.width, boxSize, 0.01f);
    // The first box starts one margin to the right of the menu button, boxes one margin apart.
    const float firstLeft = testing_support::HeadlessApp::worldCenter(box(bar, 2)).x - boxSize / 2;
    // Margin, menu button, margin: 5 + 46.43 + 5 puts the left edge at about 56.43.
    EXPECT_NEAR(firstLeft, 2 * margin + boxSize, 0.01f);
    const float secondLeft = testing_support::HeadlessApp::worldCenter(box(bar, 1)).x - boxSize / 2;
    EXPECT_NEAR(secondLeft - firstLeft, boxSize + margin, 0.01f);

    auto* menuButton = findIn<engine::MenuItemSprite>(bar);
    ASSERT_NE(menuButton, nullptr);
    EXPECT_NEAR(testing_support::HeadlessApp::worldCenter(menuButton).x, boxSize / 2 + margin, 0.01f);
    EXPECT_NEAR(menuButton->getScale(), boxSize / 50, 0.0001f);
}

TEST_F(BarsTest, AnItemWithoutAPictureIsLeftOutOfTheBarWithALogLine) {
    writeOverride("sources/item.plist", map({{"1", map({{"name", Value("item_key.png")}})},
                                             {"7", map({{"name", Value("missing.png")}})}}));
    DataManager* data = DataManager::sharedManager();
    // Keep the reset between writing the override and showing the bar; the other tests with an
    // override table use the same order.
    data->resetAllData(false);
    // Item 7 comes before item 1, so the bar must carry on past the missing picture instead of
    // stopping there.
    data->addNewItem(7);
    data->addNewItem(1);
    TopMenuSprite* bar = showItemBar();
    EXPECT_EQ(boxTags(bar), (std::vector<int>{1}));
    EXPECT_TRUE(app().logged("アイテム7の画像「missing.png」がありません"));
}

TEST_F(BarsTest, TappingSelectsTappingAgainOpensTheCloseUpOnce) {
    DataManager* data = DataManager::sharedManager();
    data->addNewItem(1);
    data->addNewItem(2);
    TopMenuSprite* bar = showItemBar();
    int popups = 0;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "willShowPopup", [&popups](engine::EventCustom*) { ++popups; });
    // Drops the sounds made so far, so that the lists compared below hold just those of the taps.
    effectsPlayed();

    tapNode(box(bar, 1));
    EXPECT_EQ(data->getSelectedItemID(), 1);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"cha.mp3"}));
    tapNode(box(bar, 2));
    EXPECT_EQ(data->getSelectedItemID(), 2);
    EXPECT_EQ(box(bar, 1)->getSelectedIndex(), 0u);
    EXPECT_EQ(box(bar, 2)->getSelectedIndex(), 1u);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"cha.mp3"}));

    // A tap on the box that is already selected opens the close-up: the selection goes back to 0,
    // item 2 becomes the item on show, willShowPopup is sent once and the selection sound stays
    // silent.
    tapNode(box(bar, 2));
    EXPECT_EQ(data->getSelectedItemID(), 0);
    EXPECT_EQ(data->getShowingItemID(), 2);
    EXPECT_EQ(popups, 1);
    EXPECT_TRUE(effectsPlayed().empty());

    // The item on show cannot be selected.
    tapNode(box(bar, 2));
    EXPECT_TRUE(app().logged("表示中のアイテムですよ"));
    EXPECT_EQ(box(bar, 2)->getSelectedIndex(), 0u);
    EXPECT_EQ(data->getSelectedItemID(), 0);
    EXPECT_TRUE(effectsPlayed().empty());

    // Another item tapped twice while a close-up is open opens nothing.
    tapNode(box(bar, 1));
    // The first tap selects item 1, the second asks for its close-up. Item 2 is still on show, so
    // the request is refused: the selection is dropped, and the item on show and the popup count
    // stay as they were.
    tapNode(box(bar, 1));
    EXPECT_TRUE(app().logged("すでにポップアップ表示中"));
    EXPECT_EQ(data->getSelectedItemID(), 0);
    EXPECT_EQ(data->getShowingItemID(), 2);
    EXPECT_EQ(popups, 1);
}

TEST_F(BarsTest, TheBarRebuildsWhenItemsChangeEvenUnderTheMenu) {
    DataManager* data = DataManager::sharedManager();
    TopMenuSprite* bar = showItemBar();
    EXPECT_TRUE(boxTags(bar).empty());
    // The pushed scene covers the bar's scene, which stays on the stack but no longer runs. Item
    // changes must still reach the bar there.
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    app().advance(0.1f);
    data->addNewItem(3);
    data->addNewItem(1);
    // Read without advancing the app, so the rebuild has to be finished when addNewItem returns,
    // not on a later frame.
    EXPECT_EQ(boxTags(bar), (std::vector<int>{3, 1}));
    data->removeItemWithID(3);
    EXPECT_EQ(boxTags(bar), (std::vector<int>{1}));
}

TEST_F(BarsTest, InTheMinigameTheBarCountsDifferencesAndGivesTheMinigameItems) {
    DataManager* data = DataManager::sharedManager();
    data->setEnableFlag(100);
    TopMenuSprite* bar = showItemBar();
    // The test adds no item itself; item 1 comes from showing the bar while flag 100 is set.
    EXPECT_EQ(boxTags(bar), (std::vector<int>{1}));
    EXPECT_TRUE(app().logged("minigame用アイテム追加"));
    engine::Label* count = findLabel(bar, "0 / 2");
    ASSERT_NE(count, nullptr);
    // The label is aligned by its right edge, one margin of 5 inside the bar's width of 360, which
    // gives 355 whatever the width of its text.
    EXPECT_NEAR(count->getPositionX() + count->getContentSize().width / 2, 360 - 5, 0.01f);
    data->foundMystery();
    // The pointer was taken before the difference was found, so the bar must change the text of
    // the same label and not replace it.
    EXPECT_EQ(count->getString(), "1 / 2");
}

TEST_F(BarsTest, MinigameItemsAreGivenOnlyBeforeTheFirstDifferenceAndWhenTheirFlagsAgree) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        const char* doorFlag;
        std::vector<int> expected;
    };
    // The table asks for door to be 1. With flag 100 alone and door at 1, item 2 is given; with
    // door at 0 nothing is, and flag 101 blocks the gift even though door agrees.
    const Case cases[] = {
        {"flags agree", {100}, "1", {2}},
        {"an other flag differs", {100}, "0", {}},
        {"a difference was already found", {100, 101}, "1", {}},
    };
    for (const Case& c : cases) {
        writeOverride(
            "sources/minigame.plist",
            map({{"startFlagID", Value(100)},
                 {"mysteryCount", Value(2)},
                 {"addItem",
                  map({{"needOtherFlags", list({map({{"key", Value("door")}, {"value", Value(1)}})})},
                       {"items", list({Value(2)})}})}}));
        DataManager* data = DataManager::sharedManager();
        // DataManager outlives the loop pass, so without this reset the flags and items of one
        // case would leak into the next.
        data->resetAllData(false);
        for (int flag : c.flags)
            data->setEnableFlag(flag);
        // The flags have to be complete before the bar is shown, because the bar decides about the
        // gift as it is set up.
        data->setOtherFlag("door", std::atoi(c.doorFlag));
        TopMenuSprite* bar = showItemBar();
        EXPECT_EQ(boxTags(bar), c.expected) << c.name;
    }
}

TEST_F(BarsTest, TheMenuButtonPushesTheMenuThroughBlackAndRestsHalfASecond) {
    TopMenuSprite* bar = showItemBar();
    auto* menuButton = findIn<engine::MenuItemSprite>(bar);
    ASSERT_NE(menuButton, nullptr);
    javaCalls({});
    effectsPlayed();
    tapNode(menuButton);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click.mp3"}));
    EXPECT_EQ(javaCalls({"hideAllPanelAd"}).size(), 1u);
    // The button switches itself off at once, so a second tap during the fade cannot push the menu
    // twice.
    EXPECT_FALSE(menuButton->isEnabled());
    app().advance(0.2f);
    EXPECT_EQ(running<SettingScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<SettingScene>(0.2f));
    // The rest runs only while the bar's scene runs.
    // The bar ran through the 0.3 s fade: 0.2 s of its rest are left for after the menu.
    app().advance(1.0f);
    EXPECT_FALSE(menuButton->isEnabled());
    engine::Director::getInstance()->popScene();
    // With 0.2 s of rest left, 0.15 s is still too short; the further 0.1 s below makes 0.25 s and
    // the button answers again.
    app().advance(0.15f);
    EXPECT_FALSE(menuButton->isEnabled());
    app().advance(0.1f);
    EXPECT_TRUE(menuButton->isEnabled());
}

// Runs the arrow bar inside a real GameScene. The listener is added before the scene exists, and
// moves keeps the type sent with each change of view, in order.
class ArrowsTest : public BarsTest {
protected:
    void SetUp() override {
        BarsTest::SetUp();
        // The outer keys are view numbers, the inner ones arrow names. View 1 leads left to 3 and
        // centre to 2, while its right arrow has no warpID; view 2 leads right to 1 and view 3
        // leads centre to 1.
        writeOverride(
            "sources/back.plist",
            map({{"1", map({{"arrow_center", map({{"warpID", Value(2)}})},
                            {"arrow_left", map({{"warpID", Value(3)},
                                                {"setTemporaryFlags",
                                                 list({map({{"key", Value("door")}, {"value", Value(2)}})})},
                                                {"stopSE", Value(true)},
                                                {"playSE", Value("door.mp3")}})},
                            {"arrow_right", map({{"replaceType", Value(0)}})}})},
                 {"2", map({{"arrow_right", map({{"warpID", Value(1)}, {"replaceType", Value(0)}})}})},
                 {"3", map({{"arrow_center", map({{"warpID", Value(1)}, {"replaceType", Value(5)}})}})}}));
        DataManager::sharedManager()->resetAllData(false);
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "willChangeBack", [this](engine::EventCustom* event) {
                moves.push_back(static_cast<const Value*>(event->getUserData())->asInt());
            });
    }
    UnderMenuSprite* arrowBar() {
        app().runScene(GameScene::createScene());
        // Cleared after the scene has started, so that moves holds just what the test's own taps
        // cause.
        moves.clear();
        return running<GameScene>()->getUnderMenu();
    }
    // Looks for the name among a node's direct children, then steps down into its last child and
    // repeats. Arrows off this chain of last children are not found, and null comes back when the
    // chain ends.
    static MenuItemScale* arrow(UnderMenuSprite* bar, const char* name) {
        for (engine::Node* node = bar; node;) {
            if (auto* found = dynamic_cast<MenuItemScale*>(node->getChildByName(name)))
                return found;
            node = node->getChildren().empty() ? nullptr : node->getChildren().back();
        }
        return nullptr;
    }
    // A hidden arrow stays in the tree, so finding it proves nothing; it counts as shown when it
    // is fully opaque and enabled.
    static bool shown(MenuItemScale* arrow) { return arrow->getOpacity() == 255 && arrow->isEnabled(); }

    std::vector<int> moves;
};

TEST_F(ArrowsTest, TheViewsEntriesChooseTheArrowsAndAnArrowWithoutATargetIsNotShown) {
    UnderMenuSprite* bar = arrowBar();
    struct Case {
        const char* name;
        bool shown;
    };
    const Case cases[] = {{"arrow_left", true}, {"arrow_center", true}, {"arrow_right", false}};
    for (const Case& c : cases) {
        MenuItemScale* button = arrow(bar, c.name);
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(shown(button), c.shown) << c.name;
    }
    EXPECT_TRUE(app().logged("矢印「arrow_right」に行き先がありません"));
    // Square pictures: the left arrow touches the left edge and the right one the right edge.
    const float height = 0.8f * bar->getContentSize().height;
    EXPECT_NEAR(testing_support::HeadlessApp::worldCenter(arrow(bar, "arrow_left")).x, height / 2, 0.01f);
    EXPECT_NEAR(testing_support::HeadlessApp::worldCenter(arrow(bar, "arrow_right")).x, 360 - height / 2,
                0.01f);
    EXPECT_NEAR(arrow(bar, "arrow_center")->getScale(), height / 50, 0.0001f);

    // A hidden arrow takes no tap.
    tapNode(arrow(bar, "arrow_right"));
    EXPECT_TRUE(moves.empty());
}

TEST_F(ArrowsTest, AnArrowSetsItsFlagsPlaysItsSoundAndMovesWithItsType) {
    UnderMenuSprite* bar = arrowBar();
    DataManager* data = DataManager::sharedManager();
    app().audio().clearCalls();
    effectsPlayed();
    tapNode(arrow(bar, "arrow_left"));
    EXPECT_EQ(data->getNowBack(), 3);
    // The left entry names no replaceType, so the arrow's own type 2 is sent. The centre arrow of
    // view 1 sends 1 in the same way further down.
    EXPECT_EQ(moves, (std::vector<int>{2}));
    EXPECT_EQ(data->getTemporaryFlag("door").asInt(), 2);
    const auto& calls = app().audio().getCalls();
    ASSERT_GE(calls.size(), 2u);
    // The stop must come before the new sound, or it would cut off door.mp3 as well.
    EXPECT_EQ(calls[0].kind, engine::RecordingAudioBackend::CallKind::StopAllEffects);
    EXPECT_EQ(calls[1].file, "door.mp3");

    // The bar now shows view 3's arrows; its centre arrow moves with the entry's own type.
    EXPECT_FALSE(shown(arrow(bar, "arrow_left")));
    tapNode(arrow(bar, "arrow_center"));
    EXPECT_EQ(moves, (std::vector<int>{2, 5}));
    EXPECT_EQ(data->getNowBack(), 1);

    moves.clear();
    effectsPlayed();
    tapNode(arrow(bar, "arrow_center"));
    EXPECT_EQ(moves, (std::vector<int>{1}));
    // The centre entry of view 1 names no playSE, so the usual cha.mp3 is heard.
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"cha.mp3"}));
    tapNode(arrow(bar, "arrow_right"));
    EXPECT_EQ(moves, (std::vector<int>{1, 0}));
    EXPECT_EQ(data->getNowBack(), 1);
}

TEST_F(ArrowsTest, ADisabledBarTakesNoArrow) {
    UnderMenuSprite* bar = arrowBar();
    bar->setEnable(false);
    // The centre arrow of view 1 has a target and would move, so the disabled bar is what holds it
    // back.
    tapNode(arrow(bar, "arrow_center"));
    EXPECT_TRUE(moves.empty());
}

}  // namespace
}  // namespace screens_test
