/*
 * Forwards requests for a rewarded video to static Java methods and passes Java's two reports to
 * the registered listener. A video is preloaded, checked with isReady and then shown; closing it
 * starts the next preload, so the cycle continues without a further request from the game.
 */
#include "AdmobRewardBridge.h"

#include <jni.h>

#include <atomic>

#include "JavaPackage.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Settings.h"

using engine::JniHelper;

namespace {

// Set on the main thread, read on the Java threads that report the video.
std::atomic<AdmobRewardBridgeDelegate*> listener = nullptr;

std::string javaClass() {
    return JavaPackage::classPath("AdmobRewardBridge");
}

}  // namespace

// The listener is not owned: pass null before destroying it, after which reports are dropped.
void AdmobRewardBridge::setDelegate(AdmobRewardBridgeDelegate* delegate) {
    listener = delegate;
}

void AdmobRewardBridge::loadingAdmobReward() {
    const std::string unitId = engine::Settings::getInstance()->getString(kRewardUnitKey);
    JniHelper::callStaticVoidMethod(javaClass(), "loadingAdmobReward", "(Ljava/lang/String;)V", unitId);
}

bool AdmobRewardBridge::isReady() {
    const bool ready = JniHelper::callStaticBooleanMethod(javaClass(), "isReady", "()Z").value_or(false);
    engine::log("動画広告の準備状況%d", ready ? 1 : 0);
    return ready;
}

void AdmobRewardBridge::show() {
    JniHelper::callStaticVoidMethod(javaClass(), "show", "()V");
}

void AdmobRewardBridge::didStart() {
    // The pointer is loaded once, so the test and the call use the same value even if setDelegate
    // runs in between. The listener is called on Java's thread.
    if (AdmobRewardBridgeDelegate* delegate = listener.load())
        delegate->didStart();
}

void AdmobRewardBridge::didClose(bool rewarded) {
    if (AdmobRewardBridgeDelegate* delegate = listener.load())
        delegate->didClose(rewarded);
    // Runs with or without a listener, and after it has been told.
    loadingAdmobReward();
}

// C linkage keeps the exported name unmangled, which the Java runtime needs to find the function.
extern "C" JNIEXPORT void JNICALL ESCAPE_JNI_EXPORT(AdmobRewardBridge, didStart)(JNIEnv* /*env*/,
                                                                                 jclass /*clazz*/) {
    AdmobRewardBridge::didStart();
}

extern "C" JNIEXPORT void JNICALL ESCAPE_JNI_EXPORT(AdmobRewardBridge, didClose)(JNIEnv* /*env*/,
                                                                                 jclass /*clazz*/,
                                                                                 jboolean rewarded) {
    AdmobRewardBridge::didClose(rewarded == JNI_TRUE);
}
