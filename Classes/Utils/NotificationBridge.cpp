/*
 * Passes notification requests to static Java methods. Most calls go through a helper in one step,
 * but subscribing to several topics needs a string array, so that path looks up the method and
 * releases its JNI references itself.
 */
#include "NotificationBridge.h"

#include "JavaPackage.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"

using engine::JniHelper;

namespace {

std::string javaClass() {
    return JavaPackage::classPath("NotificationBridge");
}

}  // namespace

void NotificationBridge::registerLocalNotificationSetting() {}

// The id comes from the caller and goes last, after the text and the delay, as the signature's
// second int.
void NotificationBridge::fireLocalNotification(int seconds, const char* text, int id) {
    engine::log("%d秒後に通知発行", seconds);
    JniHelper::callStaticVoidMethod(javaClass(), "showLocalNotification", "(Ljava/lang/String;II)V", text,
                                    seconds, id);
}

void NotificationBridge::cancelAllLocalNotification() {
    engine::log("通知をキャンセル");
    JniHelper::callStaticVoidMethod(javaClass(), "cancelAllLocalNotification", "()V");
}

void NotificationBridge::registerRemoteNotificationSetting(std::vector<std::string> topics) {
    engine::JniMethodInfo info;
    // The same Java name as in subscribeToTopic(), told apart by the array signature. If the
    // lookup fails, nothing is subscribed.
    if (!JniHelper::getStaticMethodInfo(info, javaClass(), "subscribeToTopic", "([Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    if (!JniHelper::hasStringClass(env)) {
        engine::log("そんなのねえよばか");
        // The lookup left a reference to the class, so this early exit must release it too.
        env->DeleteLocalRef(info.classID);
        return;
    }
    for (const std::string& topic : topics)
        engine::log("追加するトピックは%s", topic.c_str());
    // Every topic's string is released as soon as it is in the array.
    jobjectArray array = JniHelper::newStringArray(env, topics);
    env->CallStaticVoidMethod(info.classID, info.methodID, array);
    // Most JNI calls are not allowed while a Java exception is pending, so one thrown by the
    // subscription must not stay behind.
    JniHelper::clearException(env);
    if (array)
        env->DeleteLocalRef(array);
    env->DeleteLocalRef(info.classID);
}

void NotificationBridge::subscribeToTopic(const char* topic) {
    JniHelper::callStaticVoidMethod(javaClass(), "subscribeToTopic", "(Ljava/lang/String;)V", topic);
}
