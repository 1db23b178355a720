#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AdmobRewardBridge.h"
#include "BridgeFixture.h"
#include "MenuItemScale.h"
#include "RewardMovieManager.h"
#include "adkit/ADFMovieReward.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessApp.h"

using Adfurikun::ADFMovieReward;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::fireFromJava;
using bridges_test::JavaCallCase;
using bridges_test::setJavaAnswer;
using bridges_test::useEmptyJavaPackage;
using testing_support::HeadlessApp;
using Calls = bridges_test::JavaCalls;

namespace {

// The fixture stores this as the unit setting, and the tests expect it back inside the
// loadingAdmobReward call string.
constexpr const char* kUnit = "ca-app-pub-0000000000000000/1234567890";
constexpr const char* kAppId = "00112233445566778899aabb";

// The thread is kept beside the flag so that a test can tell an answer delivered on the main
// thread from one given inside the callback.
struct Answer {
    bool rewarded;
    std::thread::id thread;
};

class RecordingListener : public RewardMovieManagerDelegate {
public:
    void didCloseRewardMovie(bool rewarded) override {
        answers.push_back({rewarded, std::this_thread::get_id()});
    }
    std::vector<Answer> answers;
};

// A start carries no value, so its thread is recorded instead; a close keeps its reward flag.
class RecordingBridgeListener : public AdmobRewardBridgeDelegate {
public:
    void didStart() override { starts.push_back(std::this_thread::get_id()); }
    void didClose(bool rewarded) override { closes.push_back(rewarded); }
    std::vector<std::thread::id> starts;
    std::vector<bool> closes;
};

void fireAdmobStart() {
    fireFromJava("AdmobRewardBridge", "fireDidStart", "(Z)V", true);
}

// The first boolean carries the reward; the second is true for each close fired here.
void fireAdmobClose(bool rewarded) {
    fireFromJava("AdmobRewardBridge", "fireDidClose", "(ZZ)V", rewarded, true);
}

// The kit's callbacks come from its glue's own thread.
void onKitThread(const std::function<void()>& callback) {
    // Joining at once means that the callback has returned before the test goes on, so whatever is
    // still undone then was left for the main thread.
    std::thread(callback).join();
}

}  // namespace

class RewardBridgeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The bridge puts this setting into its load call, so it has to be stored before a test
        // loads a video.
        engine::Settings::getInstance()->set(AdmobRewardBridge::kRewardUnitKey, kUnit);
    }
    void TearDown() override {
        // A listener local to a test is already destroyed here, so the pointer is cleared before a
        // later callback can reach it.
        AdmobRewardBridge::setDelegate(nullptr);
        BridgeTest::TearDown();
    }
};

TEST_F(RewardBridgeTest, TheJavaCallsCarryTheUnitSetting) {
    const JavaCallCase rows[] = {
        {"loadingAdmobReward",
         [] { AdmobRewardBridge::loadingAdmobReward(); },
         {std::string("loadingAdmobReward|") + kUnit}},
        {"isReady", [] { AdmobRewardBridge::isReady(); }, {"isReady"}},
        {"show", [] { AdmobRewardBridge::show(); }, {"show"}},
    };
    for (const JavaCallCase& row : rows)
        expectJavaCalls(row);
    // The answer is set only after the table has run, so the isReady row above checks the call and
    // not its result.
    setJavaAnswer("isRewardReady", "true");
    testing_support::LogCapture logs;
    EXPECT_TRUE(AdmobRewardBridge::isReady());
    EXPECT_TRUE(logs.contains("動画広告の準備状況1"));
}

TEST_F(RewardBridgeTest, MissingJavaMethodsAreSkippedAndNoVideoIsReady) {
    useEmptyJavaPackage();
    // Java would answer true, so the false below can only come from the method not being found.
    setJavaAnswer("isRewardReady", "true");
    AdmobRewardBridge::loadingAdmobReward();
    AdmobRewardBridge::show();
    EXPECT_FALSE(AdmobRewardBridge::isReady());
    EXPECT_TRUE(drainJavaCalls().empty());
}

TEST_F(RewardBridgeTest, JavasCallbacksReachTheListenerOnJavasThreadAndACloseLoadsTheNextVideo) {
    RecordingBridgeListener listener;
    fireAdmobStart();
    fireAdmobClose(true);
    EXPECT_TRUE(listener.starts.empty());
    // The one load comes from the close; the start makes no Java call.
    EXPECT_EQ(drainJavaCalls(), Calls{std::string("loadingAdmobReward|") + kUnit})
        << "even without a listener";

    AdmobRewardBridge::setDelegate(&listener);
    fireAdmobStart();
    fireAdmobClose(false);
    fireAdmobClose(true);
    ASSERT_EQ(listener.starts.size(), 1u);
    // The bridge does not change threads itself, so its listener has to be ready for calls from
    // outside the main thread. The manager is what moves the answer over.
    EXPECT_NE(listener.starts[0], std::this_thread::get_id());
    EXPECT_EQ(listener.closes, (std::vector<bool>{false, true}));
    // Two closes give two loads, whether or not a reward was earned.
    EXPECT_EQ(drainJavaCalls(), (Calls{std::string("loadingAdmobReward|") + kUnit,
                                       std::string("loadingAdmobReward|") + kUnit}));
}

// The manager over a running scene with one button that counts the taps reaching it.
class RewardMovieManagerTest : public RewardBridgeTest {
protected:
    void SetUp() override {
        RewardBridgeTest::SetUp();
        engine::Settings::getInstance()->set(RewardMovieManager::kRewardMovieAppIdKey, kAppId);
        ADFMovieReward::resetForTesting();
        app = std::make_unique<HeadlessApp>();
        auto* scene = engine::Scene::create();
        auto* face = engine::Sprite::create();
        face->setTextureRect(engine::Rect(0, 0, 100, 100));
        auto* button = MenuItemScale::create(face, face, [this](engine::Ref*) { ++tapsOnScene; });
        button->setPosition(200, 200);
        auto* menu = engine::Menu::create(button, nullptr);
        // With the menu at the origin, the button's position is also its scene position, which is
        // where tapReachesScene taps.
        menu->setPosition(engine::Vec2::ZERO);
        scene->addChild(menu);
        app->runScene(scene);
        // The base TearDown drops the bridge's delegate, so the manager is taken through loading
        // again for each test. That records a Java call of its own, which the drain removes so
        // that a test starts with an empty list.
        manager()->loading();
        drainJavaCalls();
    }
    void TearDown() override {
        // The manager outlives the fixture and the listener inside it, so the pointer is cleared
        // first. The rest is undone in the reverse order of SetUp.
        manager()->setDelegate(nullptr);
        app.reset();
        ADFMovieReward::resetForTesting();
        RewardBridgeTest::TearDown();
    }
    static RewardMovieManager* manager() { return RewardMovieManager::sharedManager(); }
    // The layer is looked up by name on the running scene, and null means that it has been removed
    // and touches are free again.
    engine::Node* touchLayer() const { return app->runningScene()->getChildByName("swallowtouchlayer"); }
    // Compares the counter before and after one tap, so it can be asked repeatedly in a test
    // without a reset.
    bool tapReachesScene() {
        const int before = tapsOnScene;
        app->tap(engine::Vec2(200, 200));
        return tapsOnScene > before;
    }
    // Both conditions are needed: a director that is paused but still animating does not count as
    // frozen.
    static bool frozen() {
        engine::Director* director = engine::Director::getInstance();
        return director->isPaused() && !director->isAnimating();
    }

    std::unique_ptr<HeadlessApp> app;
    RecordingListener listener;
    int tapsOnScene = 0;
};

TEST_F(RewardMovieManagerTest, LoadingPreparesTheJavaVideoAndListensToIt) {
    manager()->loading();
    EXPECT_EQ(drainJavaCalls(), Calls{std::string("loadingAdmobReward|") + kUnit});
    // The kit is set up by its own side on this platform.
    EXPECT_EQ(ADFMovieReward::drainRequests(), std::vector<std::string>{});
}

TEST_F(RewardMovieManagerTest, EitherNetworkReadyIsEnough) {
    struct Case {
        bool kit;
        bool admob;
        bool prepared;
    };
    const Case cases[] = {
        {false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        ADFMovieReward::setPreparedForTesting(kAppId, c.kit);
        setJavaAnswer("isRewardReady", c.admob ? "true" : "false");
        // Without this, a line logged for an earlier row could satisfy the check below.
        app->logs().clear();
        EXPECT_EQ(manager()->isPrepared(), c.prepared) << "kit " << c.kit << ", admob " << c.admob;
        // The flags are printed as digits, so kit ready and AdMob not ready gives 1 and 0. Both
        // states are in the line, so AdMob is asked even when the kit is already ready.
        EXPECT_TRUE(app->logged("アドふりの準備" + std::to_string(c.kit) + ",アドモブの準備" +
                                std::to_string(c.admob)));
    }
}

TEST_F(RewardMovieManagerTest, AnAdmobVideoFreezesBlocksAndReportsItsRewardOnceOnTheMainThread) {
    setJavaAnswer("isRewardReady", "true");
    engine::AudioEngine::getInstance()->playBackgroundMusic("bgm.mp3", true);
    manager()->setDelegate(&listener);
    manager()->play();
    EXPECT_TRUE(app->logged("admobを再生します。"));
    // Play asks Java for readiness itself before it shows the video. The load of the next video
    // comes only with the close.
    EXPECT_EQ(drainJavaCalls(), (Calls{"isReady", "show"}));
    ASSERT_NE(touchLayer(), nullptr);
    EXPECT_EQ(touchLayer()->getOpacity(), 50);
    EXPECT_FALSE(tapReachesScene()) << "the layer swallows every touch";

    fireAdmobStart();
    EXPECT_FALSE(frozen()) << "the freeze waits for the main thread";
    app->step();
    EXPECT_TRUE(frozen());
    EXPECT_FALSE(app->audio().isBackgroundMusicPlaying());

    // A close splits its work. The game is resumed and the next video requested inside the
    // callback, while the answer, the removal of the layer and the return of the music are seen
    // after the next step.
    fireAdmobClose(true);
    EXPECT_FALSE(frozen()) << "resumed on Java's thread at once";
    EXPECT_TRUE(listener.answers.empty()) << "the answer waits for the main thread";
    EXPECT_EQ(drainJavaCalls(), Calls{std::string("loadingAdmobReward|") + kUnit});
    app->step();
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_TRUE(listener.answers[0].rewarded);
    EXPECT_EQ(listener.answers[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(app->logged("admobの動画広告を閉じました。1"));
    EXPECT_EQ(touchLayer(), nullptr);
    EXPECT_TRUE(app->audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(tapReachesScene());
    // Another second of frames must not bring a second answer.
    app->advance(1);
    EXPECT_EQ(listener.answers.size(), 1u);
}

TEST_F(RewardMovieManagerTest, ACompletionIsUsedForOneCloseAndThenTheDelegateHearsTheNext) {
    setJavaAnswer("isRewardReady", "true");
    manager()->setDelegate(&listener);
    std::vector<bool> completions;
    manager()->play([&](bool rewarded) { completions.push_back(rewarded); });
    fireAdmobStart();
    fireAdmobClose(false);
    app->step();
    EXPECT_EQ(completions, std::vector<bool>{false});
    // A completion takes the place of the delegate for its video, so the delegate stays silent
    // although it is set.
    EXPECT_TRUE(listener.answers.empty());

    // This play brings no completion and the earlier one is used up, so the answer goes to the
    // delegate and completions keeps its single false.
    manager()->play();
    fireAdmobStart();
    fireAdmobClose(true);
    app->step();
    EXPECT_EQ(completions, std::vector<bool>{false});
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_TRUE(listener.answers[0].rewarded);
}

TEST_F(RewardMovieManagerTest, ACloseWithNobodyToTellIsLoggedAndTheNextVideoStillLoads) {
    setJavaAnswer("isRewardReady", "true");
    manager()->play();
    // Drops the calls made by play, so that the later drain holds just the load caused by the
    // close.
    drainJavaCalls();
    // No start came before this close, so it has to remove the layer without relying on one.
    fireAdmobClose(true);
    app->step();
    EXPECT_TRUE(app->logged("リワードマネージャーにデリゲートがセットされていません。"));
    EXPECT_EQ(drainJavaCalls(), Calls{std::string("loadingAdmobReward|") + kUnit});
    EXPECT_EQ(touchLayer(), nullptr);
}

TEST_F(RewardMovieManagerTest, KitVideosReportTheirRewardAndTheFlagIsClearedAfterEachClose) {
    ADFMovieReward::setPreparedForTesting(kAppId, true);
    manager()->setDelegate(&listener);
    struct Case {
        const char* name;
        std::function<void()> between;  // what the kit reports after the start
        bool rewarded;
    };
    const Case cases[] = {
        {"finished", [] { ADFMovieReward::fireFinishedPlaying(kAppId); }, true},
        {"failed", [] { ADFMovieReward::fireFailedPlaying(kAppId); }, false},
        {"closed at once after a reward", [] {}, false},
    };
    for (const Case& c : cases) {
        listener.answers.clear();
        engine::AudioEngine::getInstance()->playBackgroundMusic("bgm.mp3", true);
        manager()->play();
        EXPECT_TRUE(app->logged("アドフリを再生します。")) << c.name;
        EXPECT_EQ(
            ADFMovieReward::drainRequests(),
            (std::vector<std::string>{std::string("isPrepared|") + kAppId,
                                      std::string("setDelegate|") + kAppId, std::string("play|") + kAppId}))
            << c.name;
        EXPECT_FALSE(tapReachesScene()) << c.name;
        onKitThread([] { ADFMovieReward::fireStartPlaying(kAppId, "network"); });
        app->step();
        EXPECT_TRUE(frozen()) << c.name;
        EXPECT_FALSE(app->audio().isBackgroundMusicPlaying()) << c.name;
        onKitThread(c.between);
        onKitThread([] { ADFMovieReward::fireAdClose(kAppId); });
        EXPECT_TRUE(listener.answers.empty()) << c.name;
        app->step();
        EXPECT_FALSE(frozen()) << c.name;
        ASSERT_EQ(listener.answers.size(), 1u) << c.name;
        EXPECT_EQ(listener.answers[0].rewarded, c.rewarded) << c.name;
        EXPECT_EQ(listener.answers[0].thread, std::this_thread::get_id()) << c.name;
        EXPECT_EQ(touchLayer(), nullptr) << c.name;
        EXPECT_TRUE(tapReachesScene()) << c.name;
        EXPECT_TRUE(app->audio().isBackgroundMusicPlaying()) << c.name << ": the music comes back";
    }
    EXPECT_TRUE(app->logged("startPlaying " + std::string(kAppId) + " network"));
    EXPECT_TRUE(app->logged("finishedPlaying " + std::string(kAppId)));
    EXPECT_TRUE(app->logged("failedPlaying " + std::string(kAppId)));
    manager()->setDelegate(nullptr);
    manager()->play();
    onKitThread([] { ADFMovieReward::fireAdClose(kAppId); });
    app->step();
    EXPECT_TRUE(app->logged("ぬるぬるだよぉ"));
}

// Ten seconds without a start give the touches back, but whoever waits for the close keeps
// waiting: a video that starts late and plays to its end still gives its reward.
TEST_F(RewardMovieManagerTest, AVideoThatStartsAfterTheTimeoutStillGivesItsReward) {
    struct Case {
        const char* name;
        bool admob;
        bool completion;
    };
    const Case cases[] = {
        {"AdMob to the listener", true, false},
        {"AdMob to a completion", true, true},
        {"the kit to the listener", false, false},
    };
    for (const Case& c : cases) {
        ADFMovieReward::setPreparedForTesting(kAppId, !c.admob);
        setJavaAnswer("isRewardReady", c.admob ? "true" : "false");
        listener.answers.clear();
        manager()->setDelegate(&listener);
        std::vector<bool> completions;
        if (c.completion)
            manager()->play([&completions](bool rewarded) { completions.push_back(rewarded); });
        else
            manager()->play();
        ASSERT_NE(touchLayer(), nullptr) << c.name;
        app->advance(9.9f);
        EXPECT_NE(touchLayer(), nullptr) << c.name;
        app->advance(0.2f);
        EXPECT_EQ(touchLayer(), nullptr) << c.name;
        EXPECT_TRUE(tapReachesScene()) << c.name;
        EXPECT_TRUE(listener.answers.empty()) << c.name << ": no answer before the close";
        EXPECT_TRUE(completions.empty()) << c.name << ": no answer before the close";
        EXPECT_EQ(manager()->getDelegate(), &listener) << c.name;

        app->advance(5);
        if (c.admob) {
            fireAdmobStart();
            app->step();
            EXPECT_TRUE(frozen()) << c.name;
            fireAdmobClose(true);
        } else {
            onKitThread([] { ADFMovieReward::fireStartPlaying(kAppId, "network"); });
            app->step();
            EXPECT_TRUE(frozen()) << c.name;
            onKitThread([] { ADFMovieReward::fireFinishedPlaying(kAppId); });
            onKitThread([] { ADFMovieReward::fireAdClose(kAppId); });
        }
        app->advance(1);
        EXPECT_FALSE(frozen()) << c.name;
        EXPECT_TRUE(tapReachesScene()) << c.name;
        if (c.completion) {
            EXPECT_EQ(completions, std::vector<bool>{true}) << c.name;
            EXPECT_TRUE(listener.answers.empty()) << c.name;
        } else {
            ASSERT_EQ(listener.answers.size(), 1u) << c.name;
            EXPECT_TRUE(listener.answers[0].rewarded) << c.name;
        }
    }
}

TEST_F(RewardMovieManagerTest, AStartedVideoKeepsItsLayerHoweverLongItRuns) {
    setJavaAnswer("isRewardReady", "true");
    manager()->setDelegate(&listener);
    manager()->play();
    // A frame passes first, so the wait for a start is already running when the start arrives and
    // has to end it.
    app->step();
    fireAdmobStart();
    app->advance(30);
    EXPECT_NE(touchLayer(), nullptr);
    EXPECT_TRUE(listener.answers.empty());
    fireAdmobClose(true);
    // Thirty more seconds show that nothing left over from the wait adds a second answer after the
    // close.
    app->advance(30);
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_TRUE(listener.answers[0].rewarded);
}

TEST_F(RewardMovieManagerTest, AStartAndACloseBeforeAnyFrameLeaveTheGameRunning) {
    setJavaAnswer("isRewardReady", "true");
    manager()->setDelegate(&listener);
    manager()->play();
    // Both callbacks land before a step, so the freeze queued by the start gets its turn only
    // after the close has resumed the game. It must then have no effect, because no further close
    // would come to undo it.
    fireAdmobStart();
    fireAdmobClose(true);
    app->step();
    EXPECT_FALSE(frozen());
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_TRUE(tapReachesScene());
}
