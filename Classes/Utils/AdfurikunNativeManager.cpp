/*
 * Chooses between two ad routes for one rectangle and passes the calls on to BannerBridge or to
 * the ad kit. The app id is read from the settings for each kit operation and names the ad there.
 * configureNativeAd prepares the kit for that id, loadingNativeAd fetches a movie, and
 * showNativeAd places and starts it. The kit reports back through the delegate methods, of which
 * the two load results are logged.
 */
#include "AdfurikunNativeManager.h"

#include "AdConstants.h"
#include "BannerBridge.h"
#include "Common.h"
#include "adkit/ADFMovieNative.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

using Adfurikun::ADFMovieNative;

AdfurikunNativeManager* AdfurikunNativeManager::manager = nullptr;

// Created on first use and without a lock, so the first call must not race with another thread.
AdfurikunNativeManager* AdfurikunNativeManager::getInstance() {
    if (!manager) {
        manager = new AdfurikunNativeManager();
        manager->initialize();
    }
    return manager;
}

std::string AdfurikunNativeManager::nativeMovieAppId() {
    return engine::Settings::getInstance()->getString(AdConstants::kNativeMovieAppIdKey);
}

// Only writes the id to the log; the delegate itself is set in configureNativeAd.
void AdfurikunNativeManager::initialize() {
    engine::log("ネイティブ広告のデリゲートをセットします。%s", nativeMovieAppId().c_str());
}

void AdfurikunNativeManager::configureNativeAd() {
    const std::string appId = nativeMovieAppId();
    ADFMovieNative::initializeWithAppID(appId.c_str(), 1, 0, 0, 0, 0);
    // A delegate already registered for this id is kept, so repeated calls do not replace it.
    if (!ADFMovieNative::getDelegate(appId.c_str())) {
        ADFMovieNative::setDelegate(appId.c_str(), this);
        engine::log("ネイティブ広告のデリゲートをセット");
    }
}

void AdfurikunNativeManager::loadingNativeAd() {
    engine::log("ネイティブ広告のローディングを開始します。");
    ADFMovieNative::load(nativeMovieAppId().c_str());
}

// An empty panelId, as AdConstants::getPanelID gives for a slot without a unit, leads to the movie
// route.
void AdfurikunNativeManager::showNativeAd(const char* panelId, engine::Vec2 origin, engine::Size size) {
    // The panel route: a slot with a panel unit on a device whose language is Japanese.
    if (panelId && panelId[0] != '\0' && Common::localize("", "ja") == "ja") {
        engine::log("パネル広告を表示します。");
        BannerBridge::createNativeAd(panelId, origin, size);
        BannerBridge::showPanelAd(panelId);
        return;
    }
    engine::log("ネイティブ広告を表示します。%f,%f,%f,%f", origin.x, origin.y, size.width, size.height);
    const std::string appId = nativeMovieAppId();
    // The kit takes whole numbers, so fractions are cut off: 10.7 becomes 10.
    ADFMovieNative::setFrame(appId.c_str(), static_cast<int>(origin.x), static_cast<int>(origin.y),
                             static_cast<int>(size.width), static_cast<int>(size.height));
    ADFMovieNative::showVideo(appId.c_str());
    ADFMovieNative::playVideo(appId.c_str());
}

// Which route was shown is not remembered, so both are hidden.
void AdfurikunNativeManager::hideNativeAd() {
    BannerBridge::hideAllPanelAd();
    ADFMovieNative::hideVideo(nativeMovieAppId().c_str());
}

void AdfurikunNativeManager::onNativeMovieAdViewLoadFinish(const char* appId) {
    engine::log("ネイティブ広告のローディングに成功しました。%s", appId ? appId : "");
}

void AdfurikunNativeManager::onNativeMovieAdViewLoadError(const char* appId, int errorCode) {
    engine::log("ネイティブ広告のローディングに失敗しました。%sエラーコードは%d", appId ? appId : "",
                errorCode);
}

void AdfurikunNativeManager::onNativeMovieAdViewPlayStart(const char* /*appId*/) {}

void AdfurikunNativeManager::onNativeMovieAdViewPlayFinish(const char* /*appId*/, bool /*isVideo*/) {}

void AdfurikunNativeManager::onNativeMovieAdViewPlayFail(const char* /*appId*/, int /*errorCode*/) {}
