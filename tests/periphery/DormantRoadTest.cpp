// The roads of the logo and the in-game menu that lead to the collection and the loading scene,
// which the launch never takes: entered here by calling them.
#include <filesystem>
#include <string>
#include <vector>

#include "ConfirmAlertLayer.h"
#include "CorporationScene.h"
#include "DataManager.h"
#include "EscapeCollectionScene.h"
#include "EscapeDataManager.h"
#include "EscapeLoadingScene.h"
#include "GameScene.h"
#include "SettingScene.h"
#include "engine/platform/FileUtils.h"
#include "tests/periphery/PeripheryFixture.h"

namespace fs = std::filesystem;

namespace periphery_test {
namespace {

class DormantRoadTest : public PeripheryTest {
protected:
    void SetUp() override {
        // The base SetUp leaves an empty scene running and the records of Java calls and effects
        // drained. The second atlas is added to the same frame cache, which the base TearDown
        // empties, so this class needs no TearDown of its own.
        PeripheryTest::SetUp();
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
    }
    // The logo scene without its own road to the title.
    CorporationScene* showLogo() {
        app().runScene(CorporationScene::createScene());
        CorporationScene* logo = running<CorporationScene>();
        EXPECT_NE(logo, nullptr);
        // Stopping the actions has to come before any time passes, otherwise the scene could leave
        // by itself while a test is driving it. Reading the Java calls also empties their record,
        // so the tests see just the calls made after this point.
        logo->stopAllActions();
        javaCalls({});
        return logo;
    }
    // Writes the nested map AppInfo → VersionCode to Version/version.plist under the writable
    // path. The directory is created first, because the file is written straight into it.
    void writeLocalCatalogue(int versionCode) {
        const std::string dir = app().writablePath() + "Version/";
        fs::create_directories(dir);
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(
            engine::ValueMap{
                {"AppInfo", engine::Value(engine::ValueMap{{"VersionCode", engine::Value(versionCode)}})}},
            dir + "version.plist"));
    }
    // Looks at direct children and not deeper. The cast also matches subclasses, so a
    // ConfirmAlertLayer is found here too and the caller casts again when it needs that type.
    static CustomAlert* alertIn(engine::Node* root) {
        for (engine::Node* child : root->getChildren()) {
            if (auto* alert = dynamic_cast<CustomAlert*>(child))
                return alert;
        }
        return nullptr;
    }
};

TEST_F(DormantRoadTest, ATouchOnTheLogoOpensTheCollectionThroughWhite) {
    CorporationScene* logo = showLogo();
    logo->createListener();
    app().tap(engine::Vec2(180, 320));
    // The tap must not switch scenes at once: the collection is still absent here and has 0.6
    // seconds to come up.
    EXPECT_EQ(running<EscapeCollectionScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<EscapeCollectionScene>(0.6f));
}

TEST_F(DormantRoadTest, WithoutAConnectionTheLogoRetriesEveryTwoSecondsAndTellsEveryFifthTry) {
    setJavaAnswer("getIsConnected", "false");
    CorporationScene* logo = showLogo();
    logo->startLoadingData();
    // The first try is made inside startLoadingData itself, so the count starts from the calls
    // already recorded. The bound of five in the loop ends it even if no notice ever opens.
    int tries = static_cast<int>(javaCalls({"getIsConnected"}).size());
    while (!alertIn(logo) && tries < 5) {
        int frames = 0;
        const bool retried = app().advanceUntil(
            [&] {
                ++frames;
                return !javaCalls({"getIsConnected"}).empty();
            },
            3);
        ASSERT_TRUE(retried) << "after try " << tries;
        ++tries;
        // The lambda counts checks, not time: n checks enclose n − 1 frame intervals. The
        // tolerance of two frames absorbs the rounding of the delay to whole frames.
        EXPECT_NEAR((frames - 1) * FRAME, CorporationScene::kRetryDelay, 2 * FRAME) << "try " << tries;
    }
    EXPECT_EQ(tries, 5);
    auto* notice = dynamic_cast<ConfirmAlertLayer*>(alertIn(logo));
    ASSERT_NE(notice, nullptr);
    // The wait is longer than the two-second retry delay, so a timer left running behind the
    // notice would show up as a recorded call.
    app().advance(2.5f);
    EXPECT_TRUE(javaCalls({"getIsConnected"}).empty()) << "no retry while the notice is shown";
    app().advance(0.5f);
    tapNode(findButton(notice, "CLOSE"));
    app().advance(1);
    EXPECT_EQ(javaCalls({"getIsConnected"}).size(), 1u);
}

TEST_F(DormantRoadTest, WithACatalogueTheVersionCheckLeadsToTheLoadingScene) {
    writeLocalCatalogue(7);  // as the cloud's: nothing to download
    setJavaAnswer("loadingIntValue", "7");
    CorporationScene* logo = showLogo();
    logo->startLoadingData();
    EXPECT_EQ(javaCalls({"getIsConnected", "loadingIntValue"}),
              (std::vector<std::string>{"getIsConnected", "loadingIntValue|Release/Version/"}));
    EXPECT_EQ(app().logs().count("バージョンのチェックを完了しました。"), 1);
    EXPECT_TRUE(advanceUntilRunning<EscapeLoadingScene>(0.6f));
}

TEST_F(DormantRoadTest, WithoutACatalogueTheLogoOffersToReload) {
    setJavaAnswer("loadingIntValue", "7");
    // No local catalogue is written here and the link request fails, so the check ends in an alert
    // over the logo scene, not in a change of scene.
    setJavaAnswer("getURL", "fail");
    CorporationScene* logo = showLogo();
    logo->startLoadingData();
    ASSERT_TRUE(app().advanceUntil([&] { return alertIn(logo) != nullptr; }, 1));
    CustomAlert* alert = alertIn(logo);
    EXPECT_EQ(running<CorporationScene>(), logo);
    // Drops the calls of the first attempt, so that the single loadingIntValue counted at the end
    // belongs to the reload.
    javaCalls({});
    app().advance(0.5f);
    engine::MenuItem* reload = findIn<engine::MenuItem>(alert);
    ASSERT_NE(reload, nullptr);
    tapNode(reload);
    app().advance(1);
    EXPECT_EQ(app().logs().count("再読み込みする。"), 1);
    EXPECT_EQ(javaCalls({"loadingIntValue"}).size(), 1u);
}

TEST_F(DormantRoadTest, TheMenusQuitRoadAsksAndOnOKLeavesTheGameForTheLoadingScene) {
    DataManager::sharedManager()->setOtherFlag("StartGame", 1);
    app().runScene(GameScene::createScene());
    // The menu is pushed over the game, which makes a stack of two scenes. The step lets the
    // pushed scene become the running one before it is looked up.
    engine::Director::getInstance()->pushScene(SettingScene::createScene());
    app().step();
    SettingScene* menu = running<SettingScene>();
    ASSERT_NE(menu, nullptr);
    javaCalls({});
    effectsPlayed();

    menu->quitGame(false);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"click.mp3"});
    EXPECT_EQ(javaCalls({"hideAllPanelAd"}).size(), 1u);
    auto* notice = findIn<ConfirmAlertLayer>(menu);
    ASSERT_NE(notice, nullptr);
    app().advance(0.5f);
    tapNode(findButton(notice, "CLOSE"));
    app().advance(1);
    EXPECT_EQ(running<SettingScene>(), menu);

    // Closing the first notice left the menu running, so the road can be entered again. The notice
    // is looked up afresh because the earlier pointer belongs to the one that was closed.
    menu->quitGame(false);
    notice = findIn<ConfirmAlertLayer>(menu);
    ASSERT_NE(notice, nullptr);
    app().advance(0.5f);
    tapNode(findButton(notice, "OK"));
    EXPECT_TRUE(advanceUntilRunning<EscapeLoadingScene>(1.5f));
    // A count of one shows that both the menu and the game beneath it have left the stack, not
    // just the scene on top.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

}  // namespace
}  // namespace periphery_test
