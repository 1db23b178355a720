// Local notifications and push-message topics on the app's Java side: stateless static calls;
// a missing Java method does nothing.
#pragma once

#include <string>
#include <vector>

class NotificationBridge {
public:
    static void registerLocalNotificationSetting();
    static void fireLocalNotification(int seconds, const char* text, int id);
    static void cancelAllLocalNotification();
    static void registerRemoteNotificationSetting(std::vector<std::string> topics);
    static void subscribeToTopic(const char* topic);
};
