/*
 * Checks the notification bridge by comparing the Java calls it makes with recorded strings of the
 * form method|argument|argument. A table covers the ordinary calls, a loop test pushes 200 topics
 * through a single call, and the last test takes the Java methods away and looks at the log
 * instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "NotificationBridge.h"
#include "tests/support/LogCapture.h"

using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::JavaCallCase;
using bridges_test::useEmptyJavaPackage;
using Calls = bridges_test::JavaCalls;

class NotificationBridgeTest : public BridgeTest {};

TEST_F(NotificationBridgeTest, EachOperationMakesExactlyItsJavaCall) {
    // The bridge takes the seconds before the text, but Java receives the text first, so 3600,
    // text and 12 are recorded as text|3600|12. An empty list means that no Java call may be made.
    const JavaCallCase cases[] = {
        {"fireLocalNotification passes text, seconds, id",
         [] { NotificationBridge::fireLocalNotification(3600, "また遊んでね😀", 12); },
         {"showLocalNotification|また遊んでね😀|3600|12"}},
        {"cancelAllLocalNotification",
         [] { NotificationBridge::cancelAllLocalNotification(); },
         {"cancelAllLocalNotification"}},
        {"topics as one array in order",
         [] {
             NotificationBridge::registerRemoteNotificationSetting({"all", "ja", "新着😀"});
         },
         {"subscribeToTopic|[all,ja,新着😀]"}},
        {"no topics is an empty array",
         [] { NotificationBridge::registerRemoteNotificationSetting({}); },
         {"subscribeToTopic|[]"}},
        {"one topic", [] { NotificationBridge::subscribeToTopic("news"); }, {"subscribeToTopic|news"}},
        {"registerLocalNotificationSetting does nothing",
         [] { NotificationBridge::registerLocalNotificationSetting(); },
         {}},
    };
    for (const JavaCallCase& c : cases)
        expectJavaCalls(c);
}

TEST_F(NotificationBridgeTest, ManyTopicsLeaveNoLocalReferencesBehind) {
    // Under -Xcheck:jni a reference kept per topic would exceed the local capacity and warn.
    std::vector<std::string> topics;
    std::string expected = "subscribeToTopic|[";
    for (int i = 0; i < 200; ++i) {
        topics.push_back("topic" + std::to_string(i));
        // Only topic0 goes without a comma in front; the closing bracket is added at the
        // comparison.
        expected += (i ? "," : "") + topics.back();
    }
    testing_support::LogCapture log;
    NotificationBridge::registerRemoteNotificationSetting(topics);
    EXPECT_EQ(drainJavaCalls(), Calls{expected + "]"});
    // One log line per topic shows that the loop went through all 200.
    EXPECT_EQ(log.count("追加するトピックは"), 200);
}

TEST_F(NotificationBridgeTest, LogsAndMissingMethodsDoNothing) {
    testing_support::LogCapture log;
    useEmptyJavaPackage();
    NotificationBridge::fireLocalNotification(30, "x", 1);
    NotificationBridge::cancelAllLocalNotification();
    NotificationBridge::registerRemoteNotificationSetting({"a"});
    NotificationBridge::subscribeToTopic("a");
    EXPECT_TRUE(log.contains("30秒後に通知発行"));
    EXPECT_TRUE(log.contains("通知をキャンセル"));
    // The fire and cancel texts are logged even without a Java method, but the line per topic is
    // not reached.
    EXPECT_FALSE(log.contains("追加するトピックは"));
}
