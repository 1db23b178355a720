/*
 * Passes requests to load, query and show an interstitial to static Java methods, each with the
 * unit id as its only argument.
 */
#include "InterstitialBridge.h"

#include "JavaPackage.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

namespace {

std::string javaClass() {
    return JavaPackage::classPath("InterstitialBridge");
}

}  // namespace

void InterstitialBridge::loadingIS(const std::string& unitId) {
    JniHelper::callStaticVoidMethod(javaClass(), "loadingInterstitial", "(Ljava/lang/String;)V", unitId);
}

bool InterstitialBridge::isReady(const std::string& unitId) {
    // A call that yields no value counts as not ready, so callers need no separate error case.
    const bool ready =
        JniHelper::callStaticBooleanMethod(javaClass(), "isReady", "(Ljava/lang/String;)Z", unitId)
            .value_or(false);
    engine::log("インターステイシャルの準備状況%d", ready ? 1 : 0);
    return ready;
}

void InterstitialBridge::showIS(const std::string& unitId) {
    JniHelper::callStaticVoidMethod(javaClass(), "showIS", "(Ljava/lang/String;)V", unitId);
}
