/*
 * Runs the play scene in a test fixture and checks its layout, its first entry, its play-time
 * record and its interstitial requests. The fixture loads the sprite atlas, startGame() makes the
 * scene current, and the tests then read back node positions, Java calls, audio calls and saved
 * values. The director, the device and DataManager are shared singletons, so whatever a scene
 * depends on has to be set before startGame(). Tests that move the app to the background also
 * declare an AppDelegate first and keep it alive to the end.
 */
#include <algorithm>

#include "DataManager.h"
#include "GameScene.h"
#include "SettingScene.h"
#include "StoryLayer.h"
#include "TopMenuSprite.h"
#include "UnderMenuSprite.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"

namespace screens_test {
namespace {

// Compared as part of the whole removeBanner record, in which the call name and its argument are
// joined by a bar, so it must match the id the game passes.
constexpr const char* kTopBanner = "ca-app-pub-3940256099942544/6300978111";

class GameSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // These tests go straight to GameScene without the launch that normally loads the atlases,
        // so the frames have to be put in the cache here.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
    }
    GameScene* startGame() {
        app().runScene(GameScene::createScene());
        return running<GameScene>();
    }
    // The scene's black fillers (plain sprites at z 999), bottom first.
    static std::vector<engine::Sprite*> fillers(GameScene* scene) {
        std::vector<engine::Sprite*> found;
        for (engine::Node* child : scene->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && child->getLocalZOrder() == 999 && !dynamic_cast<TopMenuSprite*>(child))
                found.push_back(sprite);
        }
        // Child order says nothing about height. Sorting by y lets the layout test take index 0 as
        // the bottom filler and index 1 as the top one.
        std::sort(found.begin(), found.end(),
                  [](auto* a, auto* b) { return a->getPositionY() < b->getPositionY(); });
        return found;
    }
    void goToBackground() {
        // The static_cast is unchecked, so the current application must really be an AppDelegate.
        // The tests that call this declare one before they start the game.
        static_cast<AppDelegate*>(engine::Application::getInstance())->applicationDidEnterBackground();
    }
    void returnToForeground() {
        static_cast<AppDelegate*>(engine::Application::getInstance())->applicationWillEnterForeground();
    }
};

// The view is 1.1 times the width, 396 points at width 360. At height 640 this leaves 244; less
// two banners of 50, it gives two bars of 72. At density 2 the limit is 80, so 72 is too low: the
// top banner goes and the bars become (244 - 50) / 2 = 97. At height 420 only 24 points are left,
// less than one banner, and the bars stop at 0 instead of going negative.
TEST_F(GameSceneTest, TheBandsFollowTheBannerHeightAndDropTheTopBannerWhenTheBarsWouldBeTooLow) {
    struct Case {
        const char* name;
        engine::Size window;
        int dpi;
        float bar;
        float topBanner;
        bool bannerRemoved;
        std::size_t fillerCount;
    };
    const Case cases[] = {
        {"tall screen keeps both banners", {360, 640}, 160, 72, 50, false, 2},
        {"short screen drops the top banner", {360, 560}, 160, 57, 0, true, 1},
        {"density 2 raises the threshold to 80 points", {360, 640}, 320, 97, 0, true, 1},
        {"too short for the view leaves the bars no room", {360, 420}, 160, 0, 0, true, 1},
    };
    for (const Case& c : cases) {
        engine::Director::getInstance()->reset();
        // Size and density go in after the reset and before the scene is created, because the
        // bands are worked out from them.
        engine::Director::getInstance()->setWinSize(c.window);
        engine::Device::getInstance()->setDPI(c.dpi);
        // Empties the call log, so that a removeBanner found below belongs to this case and not to
        // the one before.
        javaCalls({});
        GameScene* scene = startGame();
        ASSERT_NE(scene, nullptr) << c.name;
        EXPECT_FLOAT_EQ(scene->getMenuHeight(), c.bar) << c.name;
        EXPECT_FLOAT_EQ(scene->getTopBannerHeight(), c.topBanner) << c.name;
        const std::vector<std::string> removed = javaCalls({"removeBanner"});
        EXPECT_EQ(removed.empty(), !c.bannerRemoved) << c.name;
        // EXPECT_EQ does not stop the test, so the emptiness check is repeated here to keep
        // removed[0] from reading an empty vector.
        if (c.bannerRemoved && !removed.empty()) {
            EXPECT_EQ(removed[0], std::string("removeBanner|") + kTopBanner) << c.name;
        }

        const float W = c.window.width;
        const float view = 1.1f * W;
        const engine::Rect main = scene->getMainRect();
        // The rectangle's origin holds the centre of the view, not its corner: 72 + 50 + 198 = 320
        // in the first case.
        EXPECT_FLOAT_EQ(main.origin.y, c.bar + 50 + view / 2) << c.name;
        EXPECT_FLOAT_EQ(main.size.height, view) << c.name;
        EXPECT_FLOAT_EQ(scene->getUnderMenu()->getPositionY(), 50 + c.bar / 2) << c.name;
        EXPECT_FLOAT_EQ(scene->getTopMenu()->getPositionY(), view + 50 + c.bar + c.bar / 2) << c.name;
        EXPECT_EQ(scene->getTopMenu()->getLocalZOrder(), 2) << c.name;
        EXPECT_EQ(scene->getUnderMenu()->getLocalZOrder(), 1) << c.name;
        const std::vector<engine::Sprite*> bands = fillers(scene);
        // An ASSERT, because the lines below index into the vector.
        ASSERT_EQ(bands.size(), c.fillerCount) << c.name;
        EXPECT_FLOAT_EQ(bands[0]->getContentSize().height, 50) << c.name;
        EXPECT_FLOAT_EQ(bands[0]->getPositionY(), 25) << c.name;
        // The second filler stands behind the top banner, so it exists only in the case that keeps
        // that banner.
        if (c.fillerCount == 2) {
            EXPECT_FLOAT_EQ(bands[1]->getPositionY(), c.window.height - 25) << c.name;
        }
    }
}

TEST_F(GameSceneTest, TheFirstEntryPlaysTheMusicAndTellsTheOpeningOnce) {
    GameScene* scene = startGame();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(app().audio().getCurrentMusic(), "bgm_christmas.mp3");
    EXPECT_FLOAT_EQ(app().audio().getBackgroundMusicVolume(), 0.6f);
    ASSERT_NE(findIn<StoryLayer>(scene), nullptr);
    EXPECT_EQ(findIn<StoryLayer>(scene)->getLocalZOrder(), 0);

    // The menu goes over the scene and comes off again: nothing starts a second time.
    app().audio().clearCalls();
    engine::Director::getInstance()->pushScene(SettingScene::createScene());
    app().advance(0.1f);
    engine::Director::getInstance()->popScene();
    app().advance(0.1f);
    // Getting the same pointer back shows that the scene waited under the menu and was entered
    // again, not rebuilt. That second entry is what could restart the music.
    ASSERT_EQ(running<GameScene>(), scene);
    EXPECT_TRUE(app().audio().callsOfKind(engine::RecordingAudioBackend::CallKind::PlayMusic).empty());
}

TEST_F(GameSceneTest, AStartGameFlagOfAnyValueSkipsTheOpening) {
    // Zero is the telling value: a check for a non-zero flag would still play the opening, while a
    // check for the flag's presence skips it.
    DataManager::sharedManager()->setOtherFlag("StartGame", 0);
    GameScene* scene = startGame();
    EXPECT_EQ(findIn<StoryLayer>(scene), nullptr);
}

TEST_F(GameSceneTest, ThePlayTimeRunsFromCreationAndStopsInTheBackgroundEvenUnderTheMenu) {
    int64_t now = 1'000'000;
    // The lambda holds now by reference, so adding to the variable moves the game's clock.
    // Advancing frames leaves it alone.
    engine::Clock::setOverride([&now] { return now; });
    AppDelegate delegate;
    startGame();
    EXPECT_EQ(readSaveFile("recordData.plist")["recorddate"].asInt64(), now);

    now += 100;
    goToBackground();
    // A start stamp of 0 means that no stretch is being timed. The 100 seconds so far have moved
    // into the total, and the return writes a new stamp of 1,005,100, which leaves the 5000 away
    // uncounted.
    EXPECT_EQ(readSaveFile("recordData.plist")["recorddate"].asInt64(), 0);
    EXPECT_EQ(DataManager::sharedManager()->getRecordData(RecordTypeStart).asInt(), 100);
    now += 5000;
    returnToForeground();
    EXPECT_EQ(readSaveFile("recordData.plist")["recorddate"].asInt64(), now);

    engine::Director::getInstance()->pushScene(SettingScene::createScene());
    app().advance(0.1f);
    // GameScene is now under the menu but must still close its stretch: 20 more seconds bring the
    // total from 100 to 120.
    now += 20;
    goToBackground();
    now += 5000;
    returnToForeground();
    EXPECT_EQ(DataManager::sharedManager()->getRecordData(RecordTypeStart).asInt(), 120);
}

TEST_F(GameSceneTest, EveryThirdReturnToTheForegroundShowsAnInterstitialHalfASecondLater) {
    AppDelegate delegate;
    startGame();
    javaCalls({});
    std::vector<int> shown;
    for (int back = 0; back < 6; ++back) {
        goToBackground();
        returnToForeground();
        // The two advances bracket the delay: nothing at 0.45 seconds, the request by 0.55.
        // Reading the calls also removes them, so one request is not counted again on a later
        // return.
        app().advance(0.45f);
        EXPECT_TRUE(javaCalls({"showIS"}).empty()) << "return " << back;
        app().advance(0.1f);
        if (!javaCalls({"showIS"}).empty())
            shown.push_back(back);
    }
    // Six returns hold exactly two hits wherever the count starts, such as 0 and 3 or 2 and 5. The
    // test therefore fixes the distance and not the first hit.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1] - shown[0], 3);
}

TEST_F(GameSceneTest, AReturnUnderTheMenuIsNotCountedForTheInterstitial) {
    AppDelegate delegate;
    startGame();
    engine::Director::getInstance()->pushScene(SettingScene::createScene());
    app().advance(0.1f);
    javaCalls({});
    // Three returns make a full cycle, so if they were counted one of them would have to ask for
    // the ad. The 0.6 seconds outlast the half-second delay.
    for (int back = 0; back < 3; ++back) {
        goToBackground();
        returnToForeground();
        app().advance(0.6f);
    }
    EXPECT_TRUE(javaCalls({"showIS"}).empty());
}

}  // namespace
}  // namespace screens_test
