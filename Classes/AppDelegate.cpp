#include "AppDelegate.h"

#include <string>

#include "AdConstants.h"
#include "AdfurikunNativeManager.h"
#include "ApplicationEvents.h"
#include "BannerBridge.h"
#include "CorporationScene.h"
#include "FireBaseBridge.h"
#include "InterstitialBridge.h"
#include "NativeBridge.h"
#include "RewardMovieManager.h"
#include "ScreenSettings.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/DrawingView.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr int kGameAtlasCount = 1;
constexpr int kTitleAtlasCount = 8;
constexpr float kFrameInterval = 1.0f / 60;

std::string setting(const char* key) {
    return engine::Settings::getInstance()->getString(key);
}

void addAtlas(const char* baseFormat, int index) {
    char base[64];
    // Index 3 with "sources/atlas%d" gives "sources/atlas3", from which the .plist and .png names
    // are made; snprintf cuts a base name longer than 63 characters.
    std::snprintf(base, sizeof base, baseFormat, index);
    const std::string name = base;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist", name + ".png");
}

}  // namespace

AppDelegate::~AppDelegate() = default;

// Sets class-wide attributes that matter to a view created afterwards, so this has to run before
// setUpDrawingView().
void AppDelegate::initContextAttributes() {
    engine::ContextAttributes attributes;
    attributes.redBits = 8;
    attributes.greenBits = 8;
    attributes.blueBits = 8;
    attributes.alphaBits = 8;
    attributes.depthBits = 24;
    attributes.stencilBits = 8;
    engine::DrawingView::setContextAttributes(attributes);
}

bool AppDelegate::applicationDidFinishLaunching() {
    setUpDrawingView();
    loadAtlases();
    engine::Director::getInstance()->setAnimationInterval(kFrameInterval);
    startPlatformServices();
    engine::Director::getInstance()->runWithScene(CorporationScene::createScene());
    requestAds();
    return true;
}

void AppDelegate::setUpDrawingView() {
    auto* director = engine::Director::getInstance();
    const engine::Size window = director->getWinSize();
    // A view that already exists is kept; one is created only when the director has none, and a
    // failed creation leaves the director without a view.
    if (!director->getOpenGLView()) {
        const std::string name = ScreenSettings::get(ScreenSettings::kDrawingViewNameKey);
        if (auto* view =
                engine::DrawingView::create(name, engine::Rect(0, 0, window.width, window.height), 1.0f))
            director->setOpenGLView(view);
    }
    // Read again because the block above may have just set it. SHOW_ALL keeps the aspect ratio,
    // with borders where the shapes differ.
    if (auto* view = director->getOpenGLView())
        view->setDesignResolutionSize(window.width, window.height, engine::ResolutionPolicy::SHOW_ALL);
}

void AppDelegate::loadAtlases() {
    for (int index = 0; index < kGameAtlasCount; ++index) {
        engine::log("ゲームアトラスを読み込みます");
        addAtlas("gameAtlas%d", index);
    }
    engine::log("デバッグアトラスを読み込みます");
    for (int index = 0; index < kTitleAtlasCount; ++index)
        addAtlas("sources/atlas%d", index);
}

void AppDelegate::startPlatformServices() {
    RewardMovieManager::sharedManager()->loading();
    FireBaseBridge::getInstance()->setUp();
    FireBaseBridge::getInstance()->checkConnected();
}

void AppDelegate::requestAds() {
    const std::string top = setting(AdConstants::kTopBannerUnitKey);
    const std::string bottom = setting(AdConstants::kBottomBannerUnitKey);
    BannerBridge::createBanner(NativeBridge::judgeID(top.c_str(), top.c_str()), BannerTypeAdx,
                               BannerPositionTop);
    BannerBridge::createBanner(NativeBridge::judgeID(bottom.c_str(), bottom.c_str()), BannerTypeAdx,
                               BannerPositionBottom);
    InterstitialBridge::loadingIS(setting(AdConstants::kMainInterstitialUnitKey));
    InterstitialBridge::loadingIS(setting(AdConstants::kSecondInterstitialUnitKey));
    AdfurikunNativeManager::getInstance()->configureNativeAd();
    AdfurikunNativeManager::getInstance()->loadingNativeAd();
}

void AppDelegate::applicationDidEnterBackground() {
    auto* director = engine::Director::getInstance();
    director->stopAnimation();
    director->getEventDispatcher()->dispatchCustomEvent(ApplicationEvents::kDidEnterBackgroundEvent);
}

void AppDelegate::applicationWillEnterForeground() {
    auto* director = engine::Director::getInstance();
    director->startAnimation();
    director->getEventDispatcher()->dispatchCustomEvent(ApplicationEvents::kWillEnterForegroundEvent);
}
