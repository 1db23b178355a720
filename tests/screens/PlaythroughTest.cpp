/*
 * One long test plays the game from the logo to the title again: continued game, story,
 * how-to-play, arrows, item, menu and hint, ending, minigame and second ending. It runs on a
 * two-view room whose description files the fixture writes into the overrides folder before the
 * launch. Progress passes from screen to screen through DataManager and the save files, so each
 * step relies on those before it and cannot be moved alone. Pointers to a screen's layer are
 * fetched again whenever a new scene takes over.
 */
#include <filesystem>

#include "ClearScene.h"
#include "ConfirmAlertLayer.h"
#include "ContentsAlert.h"
#include "CorporationScene.h"
#include "DataManager.h"
#include "DescriptionLayer.h"
#include "GameScene.h"
#include "HintLayer.h"
#include "MainSprite.h"
#include "MenuItemScale.h"
#include "PopUpLayer.h"
#include "PromoteHintLayer.h"
#include "ReviewLayer.h"
#include "SettingScene.h"
#include "StoryLayer.h"
#include "TitleScene.h"
#include "TopMenuSprite.h"
#include "UnderMenuSprite.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

using engine::Value;
using engine::ValueMap;
// Position and size are fractions of the view, measured from its lower-left corner as in tapView:
// 0.5, 0.5, 0.5, 0.5 is the upper right quarter. They are written after the entries in more, so
// they win over equal keys there.
Value area(float x, float y, float width, float height,
           std::initializer_list<engine::ValueMap::value_type> more) {
    ValueMap entry(more);
    entry["x"] = Value(x);
    entry["y"] = Value(y);
    entry["width"] = Value(width);
    entry["height"] = Value(height);
    return Value(entry);
}

// A small room of two views: view 1 holds the Christmas room's last ball, view 2 the minigame's
// two differences; the arrows join them.
class PlaythroughTest : public ScreenTest {
protected:
    // In view 1's lower-left corner, where it has no touch area.
    static constexpr engine::Vec2 kNowhere{36, 160};

    void SetUp() override {
        ScreenTest::SetUp();
        ValueMap frames;
        // Both views use the same rectangle of the texture. They look alike, and the test tells
        // them apart by number.
        for (const char* name : {"back_1.png", "back_2.png"})
            frames[name] = map({{"frame", Value("{{0,0},{300,330}}")}, {"sourceSize", Value("{300,330}")}});
        writeOverride(
            "sources/atlas1.plist",
            map({{"frames", Value(frames)}, {"metadata", map({{"textureFileName", Value("atlas1.png")}})}}));
        // The title's atlas image is borrowed as the room's texture. The copy needs the sources
        // folder, which the writeOverride call above has created.
        std::filesystem::copy_file(std::string(ESCAPE_FIXTURES_DIR) + "/title/gameAtlas0.png",
                                   overridesDir() + "sources/atlas1.png");
        writeOverride("sources/back.plist", map({{"1", map({{"arrow_right", map({{"warpID", Value(2)}})}})},
                                                 {"2", map({{"arrow_left", map({{"warpID", Value(1)}})},
                                                            {"mysteryIDs", list({Value(1), Value(2)})}})}}));
        // Each area is tapped at its centre later: the ball at 0.75, 0.75, the left difference at
        // 0.25, 0.5 and the right one at 0.75, 0.5.
        writeOverride(
            "sources/touch.plist",
            map({{"1", list({area(0.5f, 0.5f, 0.5f, 0.5f, {{"customActionKey", Value("ball_1")}})})},
                 {"2", list({area(0, 0, 0.5f, 1, {{"mysteryID", Value(1)}}),
                             area(0.5f, 0, 0.5f, 1, {{"mysteryID", Value(2)}})})}}));
        // The start flag, the added item and the count of two come back in the test as the saved
        // flag 100, item 1 in the bar and the label "0 / 2".
        writeOverride("sources/minigame.plist",
                      map({{"startFlagID", Value(100)},
                           {"mysteryCount", Value(2)},
                           {"addItem", map({{"items", list({Value(1)})}})},
                           {"mystery", map({{"1", map({{"enFlagID", Value(101)}})},
                                            {"2", map({{"enFlagID", Value(102)}})}})}}));
        // One message with an English text is enough, as the base class sets the language to
        // en-US.
        writeOverride(
            "sources/story.plist",
            map({{"opening", map({{"messages", list({map({{"texts", map({{"en", Value("Snow.")}})}})})}})}}));
        // The base class reset the data before these files existed, so it is reset once more with
        // them in place.
        DataManager::sharedManager()->resetAllData(false);
    }

    // Taps where the view has no area until no story is over the play scene.
    void readStory() {
        // Forty tries of half a second allow a story about 20 s. One that never ends fails the
        // check below instead of hanging the test.
        for (int tries = 0; tries < 40 && findIn<StoryLayer>(runningRoot()); ++tries) {
            app().advance(0.5f);
            app().tap(kNowhere);
        }
        ASSERT_EQ(findIn<StoryLayer>(runningRoot()), nullptr);
    }
    // A view's touch area at fractions of the view.
    void tapView(float fx, float fy) {
        // The play scene must be running, because the result of running is used without a check;
        // tapArrow needs the same.
        MainSprite* view = running<GameScene>()->getMainSprite();
        ASSERT_NE(view, nullptr);
        const engine::Rect rect = testing_support::HeadlessApp::worldRect(view);
        app().tap(engine::Vec2(rect.origin.x + fx * rect.size.width, rect.origin.y + fy * rect.size.height));
        app().advance(0.2f);
    }
    void tapArrow(const char* name) {
        UnderMenuSprite* bar = running<GameScene>()->getUnderMenu();
        engine::Node* arrow = nullptr;
        // The arrows are children of the menus in the bar, one level below what getChildByName
        // would search on the bar itself. An unknown name leaves null, which tapNode reports as a
        // failure.
        for (engine::Node* menu : bar->getChildren())
            if (engine::Node* found = menu->getChildByName(name))
                arrow = found;
        tapNode(arrow);
        app().advance(0.3f);
    }
    // Reading drains every Java call, not only the analytics ones.
    // "analyticsWithName|HintMovie_1_christmas" becomes "HintMovie_1_christmas"; a call without a
    // bar would stay whole, since npos + 1 is 0.
    std::vector<std::string> analytics() {
        std::vector<std::string> events;
        for (const std::string& call : javaCalls({"analyticsWithName"}))
            events.push_back(call.substr(call.find('|') + 1));
        return events;
    }
};

TEST_F(PlaythroughTest, FromTheLogoThroughBothGamesBackToTheTitle) {
    DataManager* data = DataManager::sharedManager();
    // The flag and the item leave a saved game behind. The reset then clears what is held in
    // memory but not the save, which is why CONTINUE finds item 2 again.
    data->setEnableFlag(34);
    data->addNewItem(2);
    data->resetAllData(false);

    // Logo, title and its reveal.
    launch();
    ASSERT_NE(running<CorporationScene>(), nullptr);
    ASSERT_TRUE(advanceUntilRunning<TitleScene>(2.0f));
    TitleScene* title = running<TitleScene>();
    EXPECT_EQ(readSaveFile("titleRecordData.plist")["recordplaycount"].asInt(), 1);
    app().advance(4.5f);

    // START with a saved game asks first; CLOSE keeps it; CONTINUE plays it.
    tapNode(findItem<MenuItemScale>(title, TitleScene::ButtonStart));
    auto* notice = findIn<ConfirmAlertLayer>(title);
    ASSERT_NE(notice, nullptr);
    app().advance(0.5f);
    tapNode(findButton(notice, "CLOSE"));
    app().advance(1.0f);
    EXPECT_TRUE(saveFileExists("flagData.plist"));
    tapNode(findItem<MenuItemScale>(title, TitleScene::ButtonContinue));
    ASSERT_TRUE(advanceUntilRunning<GameScene>(1.0f));
    GameScene* game = running<GameScene>();
    EXPECT_EQ(data->getItems(), (std::vector<int>{2}));
    ASSERT_NE(game->getMainSprite(), nullptr);

    // The opening story, then the how-to-play.
    ASSERT_NE(findIn<StoryLayer>(game), nullptr);
    readStory();
    EXPECT_EQ(data->getOtherFlag("StartGame").asInt(), 1);
    auto* description = findIn<DescriptionLayer>(game);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getLocalZOrder(), 1);
    // The how-to-play ignores touches until its fade is over, so the tap has to wait for more than
    // a second.
    app().advance(1.1f);
    app().tap(kNowhere);
    app().advance(0.8f);
    EXPECT_EQ(findIn<DescriptionLayer>(game), nullptr);

    // An arrow there and back.
    tapArrow("arrow_right");
    EXPECT_EQ(data->getNowBack(), 2);
    tapArrow("arrow_left");
    EXPECT_EQ(data->getNowBack(), 1);

    // The held item chosen in the bar, then shown in the close-up, which closes again.
    auto* box = findItem<engine::MenuItemToggle>(game->getTopMenu(), 2);
    // The first tap on the box selects the item; a second tap on the selected item opens the
    // close-up.
    tapNode(box);
    EXPECT_EQ(data->getSelectedItemID(), 2);
    tapNode(box);
    app().advance(0.5f);
    auto* popup = findIn<PopUpLayer>(game);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(data->getShowingItemID(), 2);
    tapNode(findIn<engine::MenuItemSprite>(popup));
    EXPECT_TRUE(app().advanceUntil([&] { return findIn<PopUpLayer>(game) == nullptr; }, 2.0f));

    // The menu: a hint, then back to the game.
    tapNode(findIn<engine::MenuItemSprite>(game->getTopMenu()));
    ASSERT_TRUE(advanceUntilRunning<SettingScene>(0.5f));
    SettingScene* menu = running<SettingScene>();
    tapNode(findItem<MenuItemScale>(menu, SettingScene::ButtonHint));
    app().advance(0.5f);
    // Drops the calls made so far, so that analytics returns only what choosing the hint reports.
    javaCalls({});
    tapNode(findButton(findIn<PromoteHintLayer>(menu), "Hint_1"));
    ASSERT_TRUE(app().advanceUntil([&] { return findIn<HintLayer>(menu) != nullptr; }, 1.0f));
    EXPECT_EQ(analytics(), (std::vector<std::string>{"HintMovie_1_christmas", "HintMovie_Total_christmas"}));
    app().advance(0.5f);
    tapNode(findButton(findIn<HintLayer>(menu), "CLOSE"));
    app().advance(1.0f);
    // The item that leads back has no tag of its own, so it is looked up by the value that stands
    // for none.
    tapNode(findItem<MenuItemScale>(menu, engine::Node::INVALID_TAG));
    ASSERT_TRUE(advanceUntilRunning<GameScene>(1.0f));
    // The same pointer shows that the play scene was kept under the menu and not built anew.
    EXPECT_EQ(running<GameScene>(), game);

    // The last ball starts the Christmas ending; a fade through white leads to the clear scene.
    tapView(0.75f, 0.75f);
    ASSERT_TRUE(advanceUntilRunning<ClearScene>(90.0f));
    ClearScene* clear = running<ClearScene>();
    EXPECT_EQ(readSaveFile("recordData.plist")["recorddate"].asInt64(), 0);

    // NEXT! opens the dialog, which releases the minigame; PLAY GAME starts it.
    javaCalls({});
    tapNode(findButton(clear, "NEXT!"));
    ReviewLayer* review = findIn<ReviewLayer>(clear);
    ASSERT_NE(review, nullptr);
    EXPECT_EQ(review->getClearType(), ClearTypeMainGame);
    // Flag 100 is the minigame's startFlagID from SetUp, and it must be in the save file as soon
    // as the dialog is open.
    EXPECT_EQ(readSaveFile("flagData.plist")["100"].asInt(), 1);
    tapNode(findButton(review, "PLAY GAME"));
    EXPECT_EQ(analytics(),
              (std::vector<std::string>{"AfterGame_christmas", "AfterGame_StartMinigame_christmas"}));
    ASSERT_TRUE(advanceUntilRunning<GameScene>(1.5f));
    // This is a new play scene, so the old pointer must not be used any more.
    game = running<GameScene>();
    EXPECT_TRUE(data->isPlayingMinigame());
    EXPECT_EQ(data->getNowBack(), 1);
    EXPECT_NE(findLabel(game->getTopMenu(), "0 / 2"), nullptr);
    // The held item stays, and the minigame's own item 1 is added after it.
    EXPECT_EQ(data->getItems(), (std::vector<int>{2, 1}));

    // Both differences of view 2, then the clear scene once more.
    tapArrow("arrow_right");
    tapView(0.25f, 0.5f);
    app().advance(1.0f);
    EXPECT_NE(findLabel(game->getTopMenu(), "1 / 2"), nullptr);
    tapView(0.75f, 0.5f);
    ASSERT_TRUE(advanceUntilRunning<ClearScene>(10.0f));
    clear = running<ClearScene>();

    // After the minigame: the collection offer, the dialog and home.
    javaCalls({});
    tapNode(findButton(clear, "NEXT!"));
    auto* offer = findIn<ContentsAlert>(clear);
    ASSERT_NE(offer, nullptr);
    app().advance(0.5f);
    // The dialog appears only after the offer has been answered, unlike after the main game, where
    // NEXT! opens it directly.
    tapNode(findButton(offer, "NO"));
    ASSERT_TRUE(app().advanceUntil([&] { return findIn<ReviewLayer>(clear) != nullptr; }, 1.0f));
    review = findIn<ReviewLayer>(clear);
    EXPECT_EQ(review->getClearType(), ClearTypeMinigame);
    tapNode(findButton(review, "Back to title"));
    EXPECT_EQ(analytics(),
              (std::vector<std::string>{"AfterMinigame_christmas", "AfterMiniGame_BackToTitle_christmas"}));
    ASSERT_TRUE(advanceUntilRunning<TitleScene>(1.0f));
    // The count was 1 at the first title; coming back to the title in the same run makes it 2.
    EXPECT_EQ(readSaveFile("titleRecordData.plist")["recordplaycount"].asInt(), 2);
}

}  // namespace
}  // namespace screens_test
