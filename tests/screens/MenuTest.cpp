#include "DataManager.h"
#include "DescriptionLayer.h"
#include "GameScene.h"
#include "HintLayer.h"
#include "MenuItemScale.h"
#include "PromoteHintLayer.h"
#include "RewardMovieManager.h"
#include "SettingScene.h"
#include "adkit/ADFMovieNative.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/JavaSide.h"

namespace screens_test {
namespace {

class MenuTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // GameScene and the menu are created directly here, without the launch that loads this
        // atlas.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gameAtlas0.plist",
                                                                         "gameAtlas0.png");
    }
    // The play scene with the menu pushed over it.
    SettingScene* openMenu() {
        // With the flag set, the play scene skips its opening story.
        DataManager::sharedManager()->setOtherFlag("StartGame", 1);
        app().runScene(GameScene::createScene());
        engine::Director::getInstance()->pushScene(SettingScene::createScene());
        app().step();
        // These three reads discard what entering the two scenes recorded, including the menu's
        // own first ad request.
        javaCalls({});
        Adfurikun::ADFMovieNative::drainRequests();
        effectsPlayed();
        return running<SettingScene>();
    }
    MenuItemScale* button(SettingScene* menu, int tag) { return findItem<MenuItemScale>(menu, tag); }
    // The native ad's frame requests since the last call.
    static std::vector<std::string> adFrames() {
        std::vector<std::string> frames;
        // Draining takes all requests out, not just the frame ones, so requests of other kinds are
        // lost to later reads.
        for (const std::string& request : Adfurikun::ADFMovieNative::drainRequests()) {
            if (request.rfind("setFrame", 0) == 0)
                frames.push_back(request);
        }
        return frames;
    }
};

TEST_F(MenuTest, TheMenuLaysOutItsButtonsAndShowsItsPanelAdAfterComingIn) {
    SettingScene* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const float W = 360;
    const float H = 640;
    const float s = W / 5;
    // Two buttons of a fifth of the width leave three equal gaps. At width 360 both button and gap
    // are 72, which puts the centres at 108 and 252.
    const float gap = (W - 2 * s) / 3;
    struct Case {
        int tag;
        float x;
    };
    const Case cases[] = {{SettingScene::ButtonHint, s / 2 + gap},
                          {SettingScene::ButtonHelp, s / 2 + gap + gap + s}};
    for (const Case& c : cases) {
        MenuItemScale* item = button(menu, c.tag);
        ASSERT_NE(item, nullptr) << c.tag;
        // World coordinates keep the check independent of the node the buttons hang on. The height
        // is 64 + 0.4 * 192 = 140.8.
        const engine::Vec2 centre = testing_support::HeadlessApp::worldCenter(item);
        EXPECT_NEAR(centre.x, c.x, 0.01f) << c.tag;
        EXPECT_NEAR(centre.y, 0.1f * H + 0.4f * 0.3f * H, 0.01f) << c.tag;
        EXPECT_NEAR(testing_support::HeadlessApp::worldRect(item).size.height, s, 0.01f) << c.tag;
    }
    EXPECT_NE(findLabel(menu, "MENU"), nullptr);

    // Entered at once (no fade): the ad of 0.5 H x 0.3 H stands between the band and the panel.
    app().runScene(engine::Scene::create());
    engine::Director::getInstance()->replaceScene(SettingScene::createScene());
    app().step();
    const int adWidth = static_cast<int>(0.5f * H);
    const int left = static_cast<int>((W - 0.5f * H) / 2);
    // The ad's frame counts down from the top of the screen while the scene counts up from the
    // bottom, hence the subtraction: 640 - 456 = 184. The full frame is 20|184|320|192.
    const int top = static_cast<int>(H - 0.7125f * H);
    const std::vector<std::string> frames = adFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_NE(frames[0].find("|" + std::to_string(left) + "|" + std::to_string(top) + "|" +
                             std::to_string(adWidth) + "|" + std::to_string(static_cast<int>(0.3f * H))),
              std::string::npos)
        << frames[0];
}

TEST_F(MenuTest, BackPopsToThePlaySceneThroughBlackOnlyOnce) {
    SettingScene* menu = openMenu();
    // The back button is the one button without a tag of its own.
    MenuItemScale* back = findItem<MenuItemScale>(menu, engine::Node::INVALID_TAG);
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click.mp3"}));
    EXPECT_EQ(javaCalls({"hideAllPanelAd"}).size(), 1u);
    // The button is switched off at the first tap, which is what makes the second one harmless
    // while the fade runs.
    EXPECT_FALSE(back->isEnabled());
    // A second tap before the fade has taken the menu away pops nothing more.
    tapNode(back);
    // The scenes change in the middle of the fade, between 0.4 and 0.6 seconds.
    app().advance(0.4f);
    EXPECT_EQ(running<GameScene>(), nullptr);
    EXPECT_TRUE(advanceUntilRunning<GameScene>(0.2f));
    // One scene left means that exactly one pop took place, with the play scene as the bottom of
    // the stack.
    EXPECT_EQ(engine::Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(MenuTest, AClosedOfferShowsTheAdAgainAndAChosenHintOpensOneFrameLater) {
    DataManager* data = DataManager::sharedManager();
    data->setEnableFlag(1);  // the goal is flag 2, with three hints
    SettingScene* menu = openMenu();
    tapNode(button(menu, SettingScene::ButtonHint));
    EXPECT_EQ(javaCalls({"hideAllPanelAd"}).size(), 1u);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"click.mp3"}));
    auto* offer = findIn<PromoteHintLayer>(menu);
    ASSERT_NE(offer, nullptr);
    app().advance(0.5f);
    // Throws away earlier frame requests, so the single one counted next comes from closing the
    // offer.
    adFrames();
    tapNode(app().findNode(PromoteHintLayer::kCloseButtonName));
    EXPECT_EQ(adFrames().size(), 1u);
    EXPECT_EQ(findIn<HintLayer>(menu), nullptr);

    tapNode(button(menu, SettingScene::ButtonHint));
    // The first offer has been closed, so its pointer must not be used again; the new layer is
    // looked up afresh.
    offer = findIn<PromoteHintLayer>(menu);
    app().advance(0.5f);
    tapNode(findButton(offer, "Answer"));
    // Stops at the first frame in which index 2, the last of three hints, is stored. A fixed
    // advance would run past the moment checked below, when the choice is stored but the hint
    // layer does not exist yet.
    ASSERT_TRUE(app().advanceUntil([&] { return data->getTemporaryHintIndex() == 2; }, 1.0f));
    EXPECT_TRUE(app().logged("押されたボタンは2です。"));
    EXPECT_EQ(findIn<HintLayer>(menu), nullptr);
    app().step();
    auto* hint = findIn<HintLayer>(menu);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(findLabel(hint, data->getHintMessage(2)), nullptr);

    app().advance(0.5f);
    adFrames();
    tapNode(findButton(hint, "CLOSE"));
    EXPECT_TRUE(app().advanceUntil([&] { return findIn<HintLayer>(menu) == nullptr; }, 1.0f));
    EXPECT_EQ(adFrames().size(), 1u);
    // Reading a hint chosen this way leaves the hint record at 0.
    EXPECT_EQ(data->getRecordData(RecordTypeHint).asInt(), 0);
}

// The Java side reports its video on a thread of its own.
void fireAdmobStart() {
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(testing_support::standInClass("AdmobRewardBridge"),
                                                        "fireDidStart", "(Z)V", true));
}
void fireAdmobClose(bool rewarded) {
    ASSERT_TRUE(engine::JniHelper::callStaticVoidMethod(testing_support::standInClass("AdmobRewardBridge"),
                                                        "fireDidClose", "(ZZ)V", rewarded, true));
}

// A video that starts after the touches came back still releases the hint; a menu that is left
// in the meantime is no longer told.
TEST_F(MenuTest, AHintVideoThatStartsLateStillReleasesItsHintWhileTheMenuIsOpen) {
    DataManager* data = DataManager::sharedManager();
    RewardMovieManager* videos = RewardMovieManager::sharedManager();
    videos->loading();
    setJavaAnswer("isRewardReady", "true");
    for (bool leaveFirst : {false, true}) {
        SCOPED_TRACE(leaveFirst ? "the menu is left first" : "the menu stays");
        SettingScene* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        data->setTemporaryHintIndex(1);
        const int hintsBefore = data->getRecordData(RecordTypeHint).asInt();
        videos->setDelegate(menu);
        videos->play();
        app().advance(10.1f);
        ASSERT_EQ(runningRoot()->getChildByName(RewardMovieManager::kTouchLayerName), nullptr);
        EXPECT_EQ(videos->getDelegate(), menu);
        if (leaveFirst) {
            tapNode(findItem<MenuItemScale>(menu, engine::Node::INVALID_TAG));
            ASSERT_TRUE(advanceUntilRunning<GameScene>(1.0f));
            app().step();
        }
        fireAdmobStart();
        app().step();
        fireAdmobClose(true);
        app().advance(0.1f);
        if (leaveFirst) {
            EXPECT_TRUE(app().logged("リワードマネージャーにデリゲートがセットされていません。"));
            EXPECT_EQ(data->getRecordData(RecordTypeHint).asInt(), hintsBefore);
        } else {
            EXPECT_TRUE(app().logged("動画の表示が終了しました。"));
            EXPECT_EQ(data->getRecordData(RecordTypeHint).asInt(), hintsBefore + 1);
            EXPECT_NE(findIn<HintLayer>(menu), nullptr);
        }
        EXPECT_EQ(videos->getDelegate(), nullptr);
        app().logs().clear();
    }
}

TEST_F(MenuTest, HelpOpensTheDarkerHowToPlayAndShowsTheAdWhenItCloses) {
    SettingScene* menu = openMenu();
    tapNode(button(menu, SettingScene::ButtonHelp));
    auto* description = findIn<DescriptionLayer>(menu);
    ASSERT_NE(description, nullptr);
    // Leaves time for the fade-in to reach its end value of 240 out of 255.
    app().advance(1.1f);
    EXPECT_EQ(description->getOpacity(), 240);
    adFrames();
    // The tap lands in the middle of the 360 x 640 screen, with no button looked up: touching the
    // layer itself closes it. The 0.8 seconds cover its way out.
    app().tap(engine::Vec2(180, 320));
    app().advance(0.8f);
    EXPECT_EQ(findIn<DescriptionLayer>(menu), nullptr);
    EXPECT_TRUE(app().logged("やり方説明を閉じました"));
    EXPECT_EQ(adFrames().size(), 1u);
}

}  // namespace
}  // namespace screens_test
