/*
 * Tests AlertBridge in both directions: the arguments a dialog sends to Java, and the way the
 * answer comes back to a listener. Showing an alert registers its listener, and a fire helper then
 * plays the Java side closing the dialog, on this thread or a new one. Answers from another thread
 * wait in the main thread's queue until the test runs it. The bridge keeps one current listener,
 * so the order of showing, answering and destroying decides who hears an answer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AlertBridge.h"
#include "BridgeFixture.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "tests/support/LogCapture.h"

using bridges_test::assertionText;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::fireFromJava;
using bridges_test::runMainThreadQueue;
using bridges_test::useEmptyJavaPackage;
using native_plugin::AlertBridge;
using native_plugin::AlertBridgeDelegate;
using Calls = bridges_test::JavaCalls;

namespace {

struct Answer {
    int tag;
    int buttonIndex;
    // Kept so that a test can prove on which thread the listener was called, not just that it was
    // called.
    std::thread::id thread;
};

// Answers are appended and not overwritten, so a second delivery shows up as a larger count.
class RecordingListener : public AlertBridgeDelegate {
public:
    void alertDismissed(int tag, int buttonIndex) override {
        answers.push_back({tag, buttonIndex, std::this_thread::get_id()});
    }
    std::vector<Answer> answers;
};

// The signature stands for two ints and a boolean with no result. It must match the Java helper
// exactly, or the method is not found and the fixture's assertion fails.
void fireClosed(int tag, int buttonIndex, bool onNewThread) {
    fireFromJava("AlertBridge", "fireAlertClosed", "(IIZ)V", tag, buttonIndex, onNewThread);
}

}  // namespace

class AlertBridgeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The director, made here first, makes this test thread the main thread.
        ASSERT_TRUE(engine::Director::getInstance()->getScheduler()->isMainThread());
    }
};

// The button titles are a variable argument list ended by nullptr. Java takes three titles, so
// unused places cross as null: a lone Yes arrives as Yes, null, null. With three titles given,
// reading stops there and a fourth has no effect.
TEST_F(AlertBridgeTest, ShowAlertPassesTagTitlesAndUpToThreeButtons) {
    RecordingListener listener;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; the listener
        // comes in as the argument.
        void (*show)(AlertBridgeDelegate*);
        Calls expected;
    };
    const Case cases[] = {
        {"one button and the end",
         [](AlertBridgeDelegate* d) { AlertBridge::showAlert(d, 7, "T", "M", "Yes", nullptr); },
         {"showAlert|7|T|M|Yes|null|null"}},
        {"two buttons and the end",
         [](AlertBridgeDelegate* d) { AlertBridge::showAlert(d, 1, "T", "M", "Yes", "No", nullptr); },
         {"showAlert|1|T|M|Yes|No|null"}},
        {"three buttons and the end",
         [](AlertBridgeDelegate* d) { AlertBridge::showAlert(d, -2, "T", "M", "A", "B", "C", nullptr); },
         {"showAlert|-2|T|M|A|B|C"}},
        {"a fourth title is never read",
         [](AlertBridgeDelegate* d) { AlertBridge::showAlert(d, 0, "T", "M", "A", "B", "C", "D", nullptr); },
         {"showAlert|0|T|M|A|B|C"}},
        {"null title and message cross as null",
         [](AlertBridgeDelegate* d) { AlertBridge::showAlert(d, 3, nullptr, nullptr, "OK", nullptr); },
         {"showAlert|3|null|null|OK|null|null"}},
        {"Japanese and characters outside the basic plane",
         [](AlertBridgeDelegate* d) {
             // The emoji and the rare kanji take four bytes in UTF-8 but a surrogate pair in Java.
             // JNI's modified UTF-8 encodes such characters differently, so these titles show that
             // the conversion handles them.
             AlertBridge::showAlert(d, 9, "お知らせ😀", "新しい脱出ゲーム𠮷", "はい", "いいえ", nullptr);
         },
         {"showAlert|9|お知らせ😀|新しい脱出ゲーム𠮷|はい|いいえ|null"}},
    };
    for (const Case& c : cases) {
        // A new capture for each row lets the whole log be compared: exactly these two lines, in
        // this order, for one dialog.
        testing_support::LogCapture log;
        c.show(&listener);
        EXPECT_EQ(drainJavaCalls(), c.expected) << c.name;
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"アラートを作るデーー", "アラートを表示デーー"}))
            << c.name;
    }
}

TEST_F(AlertBridgeTest, AnswerFromAnyJavaThreadReachesTheListenerOnceOnTheMainThread) {
    // On the main thread the listener hears the answer inside the native callback; from another
    // thread it waits for the main thread's next frame.
    struct Case {
        const char* name;
        bool onNewThread;
    };
    const Case cases[] = {{"main thread", false}, {"new Java thread", true}};
    for (const Case& c : cases) {
        RecordingListener listener;
        AlertBridge::showAlert(&listener, 5, "T", "M", "Yes", "No", nullptr);
        // The checks rely on a new thread having posted its answer by the time this returns;
        // otherwise the queue run below would find nothing to deliver.
        fireClosed(5, 1, c.onNewThread);
        EXPECT_EQ(listener.answers.size(), c.onNewThread ? 0u : 1u)
            << c.name << ": answered at the wrong time";
        runMainThreadQueue();
        ASSERT_EQ(listener.answers.size(), 1u) << c.name;
        EXPECT_EQ(listener.answers[0].tag, 5) << c.name;
        EXPECT_EQ(listener.answers[0].buttonIndex, 1) << c.name;
        EXPECT_EQ(listener.answers[0].thread, std::this_thread::get_id()) << c.name;
        // Running the queue again would repeat an answer that had been left in it or delivered
        // along both routes.
        runMainThreadQueue();
        EXPECT_EQ(listener.answers.size(), 1u) << c.name << ": answered twice";
    }
}

TEST_F(AlertBridgeTest, TheListenerStaysUntilReplacedOrDestroyed) {
    RecordingListener first;
    RecordingListener second;
    AlertBridge::showAlert(&first, 1, "T", "M", "OK", nullptr);
    // Answering does not unregister the listener: the next answer, with a tag no dialog used,
    // still reaches it.
    fireClosed(1, 0, false);
    fireClosed(42, 3, true);  // any tag and index reach it unchanged
    runMainThreadQueue();
    ASSERT_EQ(first.answers.size(), 2u);
    EXPECT_EQ(first.answers[1].tag, 42);
    EXPECT_EQ(first.answers[1].buttonIndex, 3);

    // A second dialog takes over: the first dialog's late answer goes to the second listener.
    AlertBridge::showAlert(&second, 2, "T", "M", "OK", nullptr);
    // The answer carries tag 1, from the first dialog, yet it is routed by the current listener
    // and not by the tag.
    fireClosed(1, 0, false);
    runMainThreadQueue();
    EXPECT_EQ(first.answers.size(), 2u);
    EXPECT_EQ(second.answers.size(), 1u);

    // An answer that arrives after its listener is gone is dropped (no freed object is touched).
    auto gone = std::make_unique<RecordingListener>();
    AlertBridge::showAlert(gone.get(), 3, "T", "M", "OK", nullptr);
    // Fired from a new thread, the answer is still waiting in the queue when the listener is
    // destroyed below. That is the order in which a kept pointer would dangle.
    fireClosed(3, 0, true);
    {
        testing_support::LogCapture log;
        // Destroying the delegate writes this log line, so the capture is opened just around it.
        gone.reset();
        EXPECT_TRUE(log.contains("アラートを解放します"));
    }
    runMainThreadQueue();
    // The dropped answer must not fall back to the listener that was registered before, so its
    // count stays at 1.
    EXPECT_EQ(second.answers.size(), 1u);
    drainJavaCalls();
}

// The base delegate can be created and used as it is, so its own alertDismissed takes the answer
// and does nothing that Java would see.
TEST_F(AlertBridgeTest, DefaultListenerIgnoresTheAnswer) {
    AlertBridgeDelegate plain;
    AlertBridge::showAlert(&plain, 1, "T", "M", "OK", nullptr);
    fireClosed(1, 0, true);
    runMainThreadQueue();
    EXPECT_EQ(drainJavaCalls(), (Calls{"showAlert|1|T|M|OK|null|null"}));
}

TEST_F(AlertBridgeTest, MissingShowAlertAsserts) {
    useEmptyJavaPackage();
    RecordingListener listener;
    const std::string what =
        assertionText("showAlert", [&] { AlertBridge::showAlert(&listener, 1, "T", "M", "OK", nullptr); });
    // The text must name the bridge's source path and the failed condition, which shows that the
    // assertion came from the bridge and not from somewhere else.
    EXPECT_NE(what.find("Classes/Utils/AlertBridge"), std::string::npos) << what;
    EXPECT_NE(what.find(": false"), std::string::npos) << what;
}
