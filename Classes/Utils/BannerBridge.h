// Banners and panel ads drawn by the app's Java side: static calls to its BannerBridge class.
// The library keeps no ad state; a missing Java method is a build error and asserts.
#pragma once

#include "engine/base/Types.h"

enum BannerType {
    BannerTypeAdmob = 0,  // Java createAdmobBanner
    BannerTypeAdx = 1,    // Java createAdxBanner
};

enum BannerPosition {
    BannerPositionBottom = 0,
    BannerPositionTop = 1,
};

class BannerBridge {
public:
    // Settings key of the ad network's application id handed to `configure`.
    static constexpr const char* kApplicationIdKey = "AdApplicationID";

    static void configure();
    static void createBanner(const char* unitId, BannerType type, BannerPosition position);
    static void createBanner(const char* unitId, BannerType type, BannerPosition position, int value);
    static void removeBanner(const char* unitId);
    static void removeBanner();
    static float getBannerHeight();
    static void createNativeAd(const char* id, engine::Vec2 origin, engine::Size size);
    static void showPanelAd(const char* id);
    static void hidePanelAd(const char* id);
    static void hideAllPanelAd();
    static void configureMovieNative();
    static void loadingMovieNativeAd();
    static void showMovieNativeAd(engine::Vec2 origin, engine::Size size);
    static void hideMovieNativeAd();
};
