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
    if (!JniHelper::getStaticMethodInfo(info, javaClass(), "subscribeToTopic", "([Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    jclass stringClass = env->FindClass("java/lang/String");
    if (JniHelper::clearException(env) || !stringClass) {
        engine::log("そんなのねえよばか");
        env->DeleteLocalRef(info.classID);
        return;
    }
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(topics.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (JniHelper::clearException(env) || !array) {
        env->DeleteLocalRef(info.classID);
        return;
    }
    for (std::size_t i = 0; i < topics.size(); ++i) {
        jstring topic = JniHelper::newString(env, std::string_view(topics[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), topic);
        JniHelper::clearException(env);
        engine::log("追加するトピックは%s", topics[i].c_str());
        // Each topic's string is released at once, so a long list cannot pile up references.
        if (topic)
            env->DeleteLocalRef(topic);
    }
    env->CallStaticVoidMethod(info.classID, info.methodID, array);
    JniHelper::clearException(env);
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(info.classID);
}

void NotificationBridge::subscribeToTopic(const char* topic) {
    JniHelper::callStaticVoidMethod(javaClass(), "subscribeToTopic", "(Ljava/lang/String;)V", topic);
}
