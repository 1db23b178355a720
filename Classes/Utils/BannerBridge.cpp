/*
 * Translates banner and panel requests into static calls on one Java class, keeping no state on
 * this side. Unit identifiers name the banners and panels in later calls. A panel is created with
 * its rectangle first and then shown by the same id, as AdfurikunNativeManager does. The signature
 * strings must match the Java methods exactly, or the lookup fails.
 */
#include "BannerBridge.h"

#include <string>

#include "JavaPackage.h"
#include "engine/base/Assert.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Settings.h"

using engine::JniHelper;

namespace {

std::string javaClass() {
    return JavaPackage::classPath("BannerBridge");
}

// Every banner call but the height treats a missing Java method as a build error.
#define BANNER_ASSERT_FOUND(found) ENGINE_ASSERT(found, std::string("false in ") + __PRETTY_FUNCTION__)

}  // namespace

void BannerBridge::configure() {
    const std::string applicationId = engine::Settings::getInstance()->getString(kApplicationIdKey);
    BANNER_ASSERT_FOUND(
        JniHelper::callStaticVoidMethod(javaClass(), "configure", "(Ljava/lang/String;)V", applicationId));
}

void BannerBridge::createBanner(const char* unitId, BannerType type, BannerPosition position) {
    createBanner(unitId, type, position, 0);
}

// The type picks the Java method and the position becomes a boolean, true for the bottom. An Adx
// banner at the bottom with value 0 thus calls createAdxBanner(unitId, true, 0).
void BannerBridge::createBanner(const char* unitId, BannerType type, BannerPosition position, int value) {
    const char* method = type == BannerTypeAdmob ? "createAdmobBanner"
                         : type == BannerTypeAdx ? "createAdxBanner"
                                                 : nullptr;
    // For any other type method is null, so Java is not called and found is false.
    const bool found =
        method && JniHelper::callStaticVoidMethod(javaClass(), method, "(Ljava/lang/String;ZI)V", unitId,
                                                  position == BannerPositionBottom, value);
    BANNER_ASSERT_FOUND(found);
}

void BannerBridge::removeBanner(const char* unitId) {
    BANNER_ASSERT_FOUND(
        JniHelper::callStaticVoidMethod(javaClass(), "removeBanner", "(Ljava/lang/String;)V", unitId));
}

// The empty parameter list in the signature selects the Java overload that takes no unit.
void BannerBridge::removeBanner() {
    BANNER_ASSERT_FOUND(JniHelper::callStaticVoidMethod(javaClass(), "removeBanner", "()V"));
}

// A missing Java method gives a height of 0 instead of an assertion.
float BannerBridge::getBannerHeight() {
    return JniHelper::callStaticFloatMethod(javaClass(), "getBannerHeight", "()F").value_or(0.0f);
}

void BannerBridge::createNativeAd(const char* id, engine::Vec2 origin, engine::Size size) {
    BANNER_ASSERT_FOUND(JniHelper::callStaticVoidMethod(javaClass(), "createNativeAd",
                                                        "(Ljava/lang/String;FFFF)V", id, origin.x, origin.y,
                                                        size.width, size.height));
}

void BannerBridge::showPanelAd(const char* id) {
    BANNER_ASSERT_FOUND(
        JniHelper::callStaticVoidMethod(javaClass(), "showPanelAd", "(Ljava/lang/String;)V", id));
}

void BannerBridge::hidePanelAd(const char* id) {
    BANNER_ASSERT_FOUND(
        JniHelper::callStaticVoidMethod(javaClass(), "hidePanelAd", "(Ljava/lang/String;)V", id));
}

void BannerBridge::hideAllPanelAd() {
    BANNER_ASSERT_FOUND(JniHelper::callStaticVoidMethod(javaClass(), "hideAllPanelAd", "()V"));
}

// This and the three methods below do nothing; AdfurikunNativeManager drives the movie ad directly
// through the ad kit.
void BannerBridge::configureMovieNative() {}

void BannerBridge::loadingMovieNativeAd() {}

void BannerBridge::showMovieNativeAd(engine::Vec2 /*origin*/, engine::Size /*size*/) {}

void BannerBridge::hideMovieNativeAd() {}
