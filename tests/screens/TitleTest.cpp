#include "ConfirmAlertLayer.h"
#include "DataManager.h"
#include "GameScene.h"
#include "InfoLayer.h"
#include "MenuItemScale.h"
#include "TitleScene.h"
#include "engine/scene/Menu.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

constexpr const char* kInterstitial = "ca-app-pub-3940256099942544/1033173712";

class TitleTest : public ScreenTest {
protected:
    // Launches and waits until the title has come in (its entry has run), the reveal still on.
    TitleScene* enterTitle() {
        launch();
        // A failed wait does not stop the helper, since an ASSERT cannot be used in a function
        // that returns a value. The pointer returned may then be null.
        EXPECT_TRUE(advanceUntilRunning<TitleScene>(2.0f));
        // Drops the title sound, so that a test's next read holds just the sounds it caused
        // itself.
        effectsPlayed();
        return running<TitleScene>();
    }
    TitleScene* enterRevealedTitle() {
        TitleScene* title = enterTitle();
        // 4.5 s is the full reveal, as the column test measures it. A shorter wait would leave the
        // buttons ignoring taps.
        app().advance(4.5f);
        effectsPlayed();
        return title;
    }
    MenuItemScale* button(TitleScene* title, int tag) { return findItem<MenuItemScale>(title, tag); }
};

TEST_F(TitleTest, EachEntryCountsAPlayRecordsTheVersionAndPlaysTheTitleSound) {
    // Starting from 4 tells counting up from merely writing 1: the entry must turn 4 into 5.
    DataManager::sharedManager()->recordTitleData("recordplaycount", engine::Value(4));
    launch();
    ASSERT_TRUE(advanceUntilRunning<TitleScene>(2.0f));
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"title.mp3"}));
    EXPECT_TRUE(app().logged("タイトルのバージョンは3"));
    const engine::Value records = readSaveFile("titleRecordData.plist");
    EXPECT_EQ(records["recordplaycount"].asInt(), 5);
    // The type is checked apart from the text, because a version stored as a number could also
    // read as "3".
    EXPECT_EQ(records["recordlastplayversion"].getType(), engine::Value::Type::STRING);
    EXPECT_EQ(records["recordlastplayversion"].asString(), "3");
}

TEST_F(TitleTest, TheButtonsStandInAColumnAndRevealInFourAndAHalfSeconds) {
    TitleScene* title = enterTitle();
    ASSERT_NE(title, nullptr);
    struct Case {
        int tag;
        const char* text;
        float y;
    };
    // With a height of 640 the rows stand at 256, 198.4 and 140.8. The step of 57.6 exceeds the
    // button height of 41.6, which leaves a gap of 16.
    const Case cases[] = {{0, "START", 0.4f * 640},
                          {1, "CONTINUE", 0.4f * 640 - 0.09f * 640},
                          {2, "SETTING", 0.4f * 640 - 2 * 0.09f * 640}};
    for (const Case& c : cases) {
        MenuItemScale* item = button(title, c.tag);
        ASSERT_NE(item, nullptr) << c.text;
        // Finding the same item by text and by tag ties each tag to its label.
        EXPECT_EQ(findButton(title, c.text), item) << c.text;
        EXPECT_NEAR(item->getPositionX(), 180, 0.01f) << c.text;
        EXPECT_NEAR(item->getPositionY(), c.y, 0.01f) << c.text;
        EXPECT_NEAR(item->getContentSize().width, 0.35f * 640, 0.01f) << c.text;
        EXPECT_NEAR(item->getContentSize().height, 0.065f * 640, 0.01f) << c.text;
    }
    // The reveal runs from the title's first frame on screen, within the fade from white.
    app().advance(3.9f);
    EXPECT_NE(findLabel(title, "START")->getOpacity(), 255);
    // 3.9 + 0.6 makes the 4.5 s that enterRevealedTitle waits.
    app().advance(0.6f);
    EXPECT_EQ(findLabel(title, "START")->getOpacity(), 255);
}

TEST_F(TitleTest, ATapDuringTheRevealIsIgnoredWithoutASound) {
    TitleScene* title = enterTitle();
    tapNode(button(title, TitleScene::ButtonStart));
    EXPECT_TRUE(app().logged("アニメーション中です"));
    EXPECT_TRUE(effectsPlayed().empty());
    // One second is longer than the fade of a valid start, so a tap that had been accepted would
    // show up here as a changed scene.
    app().advance(1.0f);
    EXPECT_NE(running<TitleScene>(), nullptr);
}

TEST_F(TitleTest, StartWithoutASavedGameGoesStraightToThePlaySceneThroughBlack) {
    TitleScene* title = enterRevealedTitle();
    tapNode(button(title, TitleScene::ButtonStart));
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click.mp3"}));
    EXPECT_EQ(findIn<ConfirmAlertLayer>(title), nullptr);
    app().advance(0.4f);
    // The old scene must still run after 0.4 s, and the play scene must follow within the next 0.2
    // s.
    EXPECT_EQ(running<GameScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<GameScene>(0.2f));
}

TEST_F(TitleTest, StartWithASavedGameAsksFirstAndOnlyOKDeletesIt) {
    DataManager* data = DataManager::sharedManager();
    // Builds a saved game with something in each store checked below: flags, items, other flags,
    // released hints and the hint record.
    data->setEnableFlag(3);
    data->addNewItem(2);
    data->setOtherFlag("StartGame", 1);
    data->setReleasedHintIndex(0);
    data->record(RecordTypeHint);
    TitleScene* title = enterRevealedTitle();

    tapNode(button(title, TitleScene::ButtonStart));
    auto* notice = findIn<ConfirmAlertLayer>(title);
    ASSERT_NE(notice, nullptr);
    EXPECT_NE(findLabel(notice, "INFORMATION"), nullptr);
    EXPECT_NE(findLabel(notice, "Delete the saved game?"), nullptr);
    app().advance(0.5f);
    tapNode(findButton(notice, "CLOSE"));
    app().advance(1.0f);
    EXPECT_EQ(findIn<ConfirmAlertLayer>(title), nullptr);
    EXPECT_TRUE(saveFileExists("flagData.plist"));
    EXPECT_NE(running<TitleScene>(), nullptr);

    // CLOSE deleted nothing, so the same tap must ask again.
    tapNode(button(title, TitleScene::ButtonStart));
    notice = findIn<ConfirmAlertLayer>(title);
    ASSERT_NE(notice, nullptr);
    app().advance(0.5f);
    tapNode(findButton(notice, "OK"));
    app().advance(1.0f);
    for (const char* file : {"flagData.plist", "itemData.plist", "otherFlagData.plist"})
        EXPECT_FALSE(saveFileExists(file)) << file;
    // The new play scene starts its record again at once, from nothing.
    EXPECT_EQ(readSaveFile("recordData.plist")["recordhint"].asInt(), 0);
    // Unlike the three files above, these two must exist after the deletion.
    EXPECT_TRUE(saveFileExists("releasedHintData.plist"));
    EXPECT_TRUE(saveFileExists("titleRecordData.plist"));
    EXPECT_TRUE(data->getItems().empty());
    EXPECT_TRUE(advanceUntilRunning<GameScene>(1.0f));
}

TEST_F(TitleTest, ContinueLoadsTheSavedPlayState) {
    DataManager* data = DataManager::sharedManager();
    data->addNewItem(2);
    data->setEnableFlag(3);
    // This reset must leave the saved files alone, as the item and the flag expected below are
    // meant to come back from them.
    data->resetAllData(false);
    TitleScene* title = enterRevealedTitle();
    tapNode(button(title, TitleScene::ButtonContinue));
    // Checked before time advances: the loading happens within the tap, not at the end of the
    // fade.
    EXPECT_EQ(data->getItems(), (std::vector<int>{2}));
    EXPECT_TRUE(data->getEnableFlagWithFlagID(3));
    // The test sets no view number, so 1 is what a load gives without one.
    EXPECT_EQ(data->getNowBack(), 1);
    EXPECT_TRUE(advanceUntilRunning<GameScene>(1.0f));
}

TEST_F(TitleTest, ASecondRequestDuringTheFadeStartsNoSecondPlayScene) {
    TitleScene* title = enterRevealedTitle();
    title->replaceToGameScene();
    // Called directly, with no time between the two calls, so the second arrives while the first
    // change is still under way.
    title->replaceToGameScene();
    EXPECT_TRUE(advanceUntilRunning<GameScene>(1.0f));
    // The count of this log line stands for the number of play scenes set up, which the running
    // scene alone could not show.
    EXPECT_EQ(app().logs().count("通知が登録されておるぞよい"), 1);
}

TEST_F(TitleTest, SettingOpensTheInformationPanelOverTheTitle) {
    TitleScene* title = enterRevealedTitle();
    tapNode(button(title, TitleScene::ButtonSetting));
    auto* info = findIn<InfoLayer>(title);
    ASSERT_NE(info, nullptr);
    // The last child is the one drawn on top.
    EXPECT_EQ(title->getChildren().back(), info);
}

TEST_F(TitleTest, AReturnFromTheBackgroundAsksForTheInterstitialTwiceAFrameApart) {
    enterRevealedTitle();
    AppDelegate* delegate = static_cast<AppDelegate*>(engine::Application::getInstance());
    delegate->applicationDidEnterBackground();
    delegate->applicationWillEnterForeground();
    EXPECT_TRUE(app().logged("タイトルシーンにおけるバックグラウンドでの通知"));
    javaCalls({});
    app().advance(0.45f);
    EXPECT_TRUE(javaCalls({"showIS"}).empty());
    // Frame by frame up to the first request, then exactly one frame more for the second.
    std::vector<std::string> asked;
    auto collect = [&] {
        for (const std::string& call : javaCalls({"showIS"}))
            asked.push_back(call);
        return asked.size();
    };
    ASSERT_TRUE(app().advanceUntil([&] { return collect() > 0; }, 0.1f));
    const std::string request = std::string("showIS|") + kInterstitial;
    EXPECT_EQ(asked, std::vector<std::string>{request});
    app().step();
    collect();
    EXPECT_EQ(asked, (std::vector<std::string>{request, request}));
    app().advance(1.0f);
    EXPECT_EQ(collect(), 2u);
}

}  // namespace
}  // namespace screens_test
