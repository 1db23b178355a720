#include "RewardMovieManager.h"

#include "AdmobRewardBridge.h"
#include "Common.h"
#include "MoxLoadingScene.h"
#include "adkit/ADFMovieReward.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using Adfurikun::ADFMovieReward;

namespace {

constexpr uint8_t kTouchLayerOpacity = 50;
// A video that has not started this long after play() may never start (a network that said it
// was ready but shows nothing): the touches come back, but the completion and the listener wait
// for the real close, so that a video that starts late still gives its reward.
constexpr float kStartTimeout = 10;
constexpr const char* kStartTimeoutKey = "rewardStartTimeout";

engine::Director* director() {
    return engine::Director::getInstance();
}

// The engine's objects are the main thread's: what arrives on a network's thread goes there.
void onMainThread(std::function<void()> work) {
    director()->getScheduler()->runOnMainThread(std::move(work));
}

// The director's pause and loop flags may be set from any thread.
void resumeGame() {
    director()->resume();
    director()->startAnimation();
}

}  // namespace

RewardMovieManager* RewardMovieManager::manager = nullptr;

RewardMovieManager* RewardMovieManager::sharedManager() {
    if (!manager)
        manager = new RewardMovieManager();
    return manager;
}

std::string RewardMovieManager::rewardMovieAppId() {
    return engine::Settings::getInstance()->getString(kRewardMovieAppIdKey);
}

void RewardMovieManager::loading() {
    AdmobRewardBridge::loadingAdmobReward();
    AdmobRewardBridge::setDelegate(this);
    // The movie kit is initialised here only on platforms other than Android.
    if (!Common::isAndroid())
        ADFMovieReward::initializeWithAppID(rewardMovieAppId().c_str());
}

// One ready network is enough; both are asked every time so that the log shows each state.
bool RewardMovieManager::isPrepared() {
    const bool kitReady = ADFMovieReward::isPrepared(rewardMovieAppId().c_str());
    const bool admobReady = AdmobRewardBridge::isReady();
    engine::log("アドふりの準備%d,アドモブの準備%d", kitReady ? 1 : 0, admobReady ? 1 : 0);
    return kitReady || admobReady;
}

// The completion takes the place of the delegate for the next result delivered; play() without an
// argument leaves it as it is.
void RewardMovieManager::play(const std::function<void(bool)>& completion) {
    completion_ = completion;
    play();
}

void RewardMovieManager::play() {
    // Goes up before the network is asked to show anything, so a second tap can't start another
    // video meanwhile.
    addTouchLayer();
    const std::string appId = rewardMovieAppId();
    const bool kitReady = ADFMovieReward::isPrepared(appId.c_str());
    const bool admobReady = AdmobRewardBridge::isReady();
    engine::log("再生時のアドふりの準備%d,アドモブの準備%d", kitReady ? 1 : 0, admobReady ? 1 : 0);
    // AdMob wins when both are ready. If neither is, the kit is still told to play, and the start
    // timeout handles a video that doesn't appear.
    if (admobReady) {
        engine::log("admobを再生します。");
        AdmobRewardBridge::show();
        return;
    }
    engine::log("アドフリを再生します。");
    ADFMovieReward::setDelegate(appId.c_str(), this);
    ADFMovieReward::play(appId.c_str());
}

RewardMovieManagerDelegate* RewardMovieManager::getDelegate() const {
    return delegate_;
}

void RewardMovieManager::setDelegate(RewardMovieManagerDelegate* delegate) {
    delegate_ = delegate;
}

void RewardMovieManager::addTouchLayer() {
    engine::Scene* running = director()->getRunningScene();
    if (!running) {
        engine::log("RewardMovieManager: no running scene to block");
        return;
    }
    MoxLoadingScene* layer = MoxLoadingScene::create(running->getContentSize(), "");
    if (!layer)
        return;
    layer->setOpacity(kTouchLayerOpacity);
    layer->setName(kTouchLayerName);
    running->addChild(layer);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    layer->scheduleOnce([this](float) { videoNotStartedYet(); }, kStartTimeout, kStartTimeoutKey);
}

// Looks in the scene running now and does nothing if the layer is already gone.
void RewardMovieManager::removeTouchLayer() {
    if (engine::Scene* running = director()->getRunningScene()) {
        if (engine::Node* layer = running->getChildByName(kTouchLayerName))
            layer->removeFromParentAndCleanup(true);
    }
}

void RewardMovieManager::videoStarted() {
    Common::allFreeze();
    if (engine::Scene* running = director()->getRunningScene()) {
        // Without this, a video longer than the ten seconds would be reported as never started
        // while it still plays.
        if (engine::Node* layer = running->getChildByName(kTouchLayerName))
            layer->unschedule(kStartTimeoutKey);
    }
}

void RewardMovieManager::videoNotStartedYet() {
    engine::log("RewardMovieManager: no video started yet; touches are given back");
    removeTouchLayer();
}

// Exactly one receiver hears each result: the completion first, else the delegate, else the log.
// As the completion serves once, a following play() without one reports to the delegate.
void RewardMovieManager::deliver(bool rewarded, const char* noListenerLine) {
    if (completion_) {
        // Used for this close only, and cleared before it runs so that it may play again.
        const std::function<void(bool)> completion = std::move(completion_);
        completion_ = nullptr;
        completion(rewarded);
    } else if (delegate_) {
        delegate_->didCloseRewardMovie(rewarded);
    } else {
        engine::log("%s", noListenerLine);
    }
}

// ---- the Java side's video, on its threads ----------------------------------------------------

void RewardMovieManager::didStart() {
    onMainThread([this] { videoStarted(); });
}

void RewardMovieManager::didClose(bool rewarded) {
    engine::log("admobの動画広告を閉じました。%d", rewarded ? 1 : 0);
    // Done at once on the calling thread: the posted work runs from the scheduler, which a stopped
    // loop would not drive.
    resumeGame();
    onMainThread([this, rewarded] {
        // Again here: a freeze posted by a start just before must not outlast the close.
        resumeGame();
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
        removeTouchLayer();
        deliver(rewarded, "リワードマネージャーにデリゲートがセットされていません。");
    });
}

// ---- the movie kit's video, on its glue's thread --------------------------------------------

void RewardMovieManager::prepareSuccess(const char* appId) {
    // A null string must not reach "%s", so it is logged as empty.
    engine::log("prepareSuccess %s", appId ? appId : "");
}

void RewardMovieManager::startPlaying(const char* appId, const char* adnetworkKey) {
    engine::log("startPlaying %s %s", appId ? appId : "", adnetworkKey ? adnetworkKey : "");
    onMainThread([this] { videoStarted(); });
}

void RewardMovieManager::finishedPlaying(const char* appId) {
    engine::log("finishedPlaying %s", appId ? appId : "");
    // Set on the main thread because adClose() reads and clears it there; work posted before the
    // close also takes effect before it.
    onMainThread([this] { rewarded_ = true; });
    // adClose() resumes only inside its posted work, so the loop is started again here.
    resumeGame();
}

// Leaves `rewarded_` alone, so the close that follows reports no reward. Removing the layer and
// delivering the result are left to adClose() or the start timeout.
void RewardMovieManager::failedPlaying(const char* appId) {
    engine::log("failedPlaying %s", appId ? appId : "");
    resumeGame();
}

void RewardMovieManager::adClose(const char* appId) {
    engine::log("adClose %s", appId ? appId : "");
    onMainThread([this] {
        resumeGame();
        removeTouchLayer();
        deliver(rewarded_, "ぬるぬるだよぉ");
        // Cleared only after delivery, so this video's reward can't count for the next one.
        rewarded_ = false;
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
    });
}
