/*
 * Keeps one listener pointer between asking Java for a dialog and receiving its answer. The answer
 * is moved to the main thread before that pointer is read, so it needs no lock.
 */
#include "AlertBridge.h"

#include <jni.h>

#include <cstdarg>

#include "JavaPackage.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Director.h"

namespace native_plugin {

namespace {

// Touched on the main thread only: by showAlert, by a listener's destructor and by the answer.
AlertBridgeDelegate* currentDelegate = nullptr;

}  // namespace

void AlertBridge::showAlert(AlertBridgeDelegate* delegate, int tag, const char* title, const char* message,
                            const char* button1, ...) {
    engine::log("アラートを作るデーー");
    // Set before the Java call so that a quick answer already finds its listener. A newer question
    // replaces the older listener, and the tag tells the dialogs apart.
    currentDelegate = delegate;

    va_list more;
    va_start(more, button1);
    const char* button2 = va_arg(more, const char*);
    // Read only when button2 is present, because nothing may be read past the ending null. With
    // "No", nullptr after button1, button2 is "No" and button3 is null.
    const char* button3 = button2 ? va_arg(more, const char*) : nullptr;
    va_end(more);

    const bool found = engine::JniHelper::callStaticVoidMethod(
        JavaPackage::classPath("AlertBridge"), "showAlert",
        "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", tag,
        title, message, button1, button2, button3);
    ENGINE_ASSERT(found, "false");
    engine::log("アラートを表示デーー");
}

void AlertBridge::alertClosed(int tag, int buttonIndex) {
    // The numbers are captured by value, and the listener is looked up only on delivery, so one
    // destroyed meanwhile is no longer called.
    engine::Director::getInstance()->getScheduler()->runOnMainThread(
        [tag, buttonIndex] { deliverToCurrentDelegate(tag, buttonIndex); });
}

void AlertBridge::deliverToCurrentDelegate(int tag, int buttonIndex) {
    if (currentDelegate)
        currentDelegate->alertDismissed(tag, buttonIndex);
}

void AlertBridge::forgetDelegate(const AlertBridgeDelegate* delegate) {
    // The comparison keeps a dying older listener from removing a newer one.
    if (currentDelegate == delegate)
        currentDelegate = nullptr;
}

}  // namespace native_plugin

extern "C" JNIEXPORT void JNICALL ESCAPE_JNI_EXPORT(AlertBridge, alertClosedCPP)(JNIEnv* /*env*/,
                                                                                 jclass /*clazz*/, jint tag,
                                                                                 jint buttonIndex) {
    native_plugin::AlertBridge::alertClosed(tag, buttonIndex);
}
