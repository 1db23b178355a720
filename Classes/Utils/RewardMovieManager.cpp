#include "RewardMovieManager.h"

#include "engine/platform/Settings.h"

RewardMovieManager* RewardMovieManager::manager = nullptr;

RewardMovieManager* RewardMovieManager::sharedManager() {
    if (!manager)
        manager = new RewardMovieManager();
    return manager;
}

std::string RewardMovieManager::rewardMovieAppId() {
    return engine::Settings::getInstance()->getString(kRewardMovieAppIdKey);
}

void RewardMovieManager::prepareSuccess(const char* /*appId*/) {}

void RewardMovieManager::startPlaying(const char* /*appId*/, const char* /*adnetworkKey*/) {}

void RewardMovieManager::finishedPlaying(const char* /*appId*/) {}

void RewardMovieManager::failedPlaying(const char* /*appId*/) {}

void RewardMovieManager::adClose(const char* /*appId*/) {}

RewardMovieManagerDelegate* RewardMovieManager::getDelegate() const {
    return delegate_;
}

void RewardMovieManager::setDelegate(RewardMovieManagerDelegate* delegate) {
    delegate_ = delegate;
}

void RewardMovieManager::didStart() {}

void RewardMovieManager::didClose(bool /*rewarded*/) {}

void RewardMovieManager::loading() {}

bool RewardMovieManager::isPrepared() {
    return false;
}

void RewardMovieManager::play() {}

void RewardMovieManager::play(const std::function<void(bool)>& completion) {
    completion_ = completion;
    play();
}

void RewardMovieManager::addTouchLayer() {}

void RewardMovieManager::removeTouchLayer() {}
