// The one rectangle ad of the game: shows a Java panel ad on a Japanese device when the slot has
// a panel unit, else the native movie ad of the ad kit; hides both at once. A process-wide
// singleton that also listens to the ad kit.
#pragma once

#include <string>

#include "adkit/ADFMovieNativeDelegate.h"
#include "engine/base/Types.h"

class AdfurikunNativeManager : public Adfurikun::ADFMovieNativeDelegate {
public:
    static AdfurikunNativeManager* manager;

    static AdfurikunNativeManager* getInstance();

    ~AdfurikunNativeManager() override = default;
    void onNativeMovieAdViewLoadFinish(const char* appId) override;
    void onNativeMovieAdViewLoadError(const char* appId, int errorCode) override;
    void onNativeMovieAdViewPlayStart(const char* appId) override;
    void onNativeMovieAdViewPlayFinish(const char* appId, bool isVideo) override;
    void onNativeMovieAdViewPlayFail(const char* appId, int errorCode) override;

    void configureNativeAd();
    void loadingNativeAd();
    // The rectangle's origin is its top-left corner, measured down from the top of the screen.
    void showNativeAd(const char* panelId, engine::Vec2 origin, engine::Size size);
    void hideNativeAd();

private:
    AdfurikunNativeManager() = default;
    void initialize();
    static std::string nativeMovieAppId();
};
