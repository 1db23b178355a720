#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "FireBaseBridge.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "tests/support/LogCapture.h"

using bridges_test::assertionText;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::fireFromJava;
using bridges_test::JavaCallCase;
using bridges_test::runMainThreadQueue;
using bridges_test::setJavaAnswer;
using bridges_test::useEmptyJavaPackage;
using Calls = bridges_test::JavaCalls;
using Bytes = std::vector<uint8_t>;

namespace {

// Because the bridge outlives each test, the tests give their paths distinct names; reusing a path
// could meet a callback left over from elsewhere.
FireBaseBridge* bridge() {
    return FireBaseBridge::getInstance();
}

// Calls a FireBaseBridge fire helper whose arguments include Java arrays built here.
class ArrayFire {
public:
    // A JNIEnv and its local references belong to the thread they came from, so an ArrayFire must
    // be made, used and destroyed on one thread.
    ArrayFire() : env_(engine::JniHelper::getEnv()) {}
    // The tests run as native code that no Java method called, so there is no return to Java that
    // would free local references. They would pile up until the thread detached.
    ~ArrayFire() {
        for (jobject made : made_)
            env_->DeleteLocalRef(made);
    }

    jobject strings(const std::vector<std::string>& texts) {
        return keep(engine::JniHelper::newStringArray(env_, texts));
    }
    jobject ints(const std::vector<int>& values) {
        jintArray array = env_->NewIntArray(static_cast<jsize>(values.size()));
        // The copy gives the array call a buffer of jint, whatever type the platform uses for it.
        std::vector<jint> copy(values.begin(), values.end());
        env_->SetIntArrayRegion(array, 0, static_cast<jsize>(copy.size()), copy.data());
        return keep(array);
    }
    jobject flags(const std::vector<bool>& values) {
        jbooleanArray array = env_->NewBooleanArray(static_cast<jsize>(values.size()));
        // A vector of bool packs its values into bits and has no array to hand over, so the flags
        // are written one at a time.
        for (std::size_t i = 0; i < values.size(); ++i) {
            const jboolean value = values[i] ? JNI_TRUE : JNI_FALSE;
            env_->SetBooleanArrayRegion(array, static_cast<jsize>(i), 1, &value);
        }
        return keep(array);
    }
    jobject bytes(const Bytes& data) {
        jbyteArray array = env_->NewByteArray(static_cast<jsize>(data.size()));
        // Java bytes are signed, so the data is handed over bit for bit: 0xff is -1 on the Java
        // side and 0xff again on the way back.
        env_->SetByteArrayRegion(array, 0, static_cast<jsize>(data.size()),
                                 reinterpret_cast<const jbyte*>(data.data()));
        return keep(array);
    }
    jobject byteArrays(const std::vector<Bytes>& images) {
        // The name stands for Java's byte array class, which is the element type of an array of
        // images.
        jclass byteArrayClass = env_->FindClass("[B");
        jobjectArray array = env_->NewObjectArray(static_cast<jsize>(images.size()), byteArrayClass, nullptr);
        // The finished array knows its own element type, so this reference is no longer needed.
        env_->DeleteLocalRef(byteArrayClass);
        for (std::size_t i = 0; i < images.size(); ++i) {
            // Each inner array goes through bytes and is therefore also on the release list; the
            // outer array holds its own reference to it.
            jobject image = bytes(images[i]);
            env_->SetObjectArrayElement(array, static_cast<jsize>(i), image);
        }
        return keep(array);
    }
    jstring text(const char* value) {
        return static_cast<jstring>(keep(engine::JniHelper::newString(env_, value)));
    }

    // The arguments go through a C variable argument list, where nothing compares them with the
    // signature. Callers must pass JNI types in the signature's order, which is why flags are
    // given as JNI_TRUE or cast to jboolean.
    template <class... Args>
    void fire(const char* helper, const char* signature, Args... args) {
        engine::JniMethodInfo info;
        // The assertion leaves just this function, so the calling test goes on with a recorded
        // failure and no answer fired.
        ASSERT_TRUE(engine::JniHelper::getStaticMethodInfo(info, bridges_test::standInClass("FireBaseBridge"),
                                                           helper, signature));
        env_->CallStaticVoidMethod(info.classID, info.methodID, args...);
        // A pending exception would make most later JNI calls invalid, so it is reported here and
        // then cleared.
        EXPECT_FALSE(env_->ExceptionCheck()) << helper;
        env_->ExceptionClear();
        // Looking the method up hands over a local reference to the class, which the caller has to
        // free.
        env_->DeleteLocalRef(info.classID);
    }

private:
    jobject keep(jobject made) {
        made_.push_back(made);
        return made;
    }
    JNIEnv* env_;
    std::vector<jobject> made_;
};

// The smallest header our textures can size: the PNG signature and an IHDR chunk.
Bytes pngOfSize(uint32_t width, uint32_t height) {
    // The 0, 0, 0, 13 before IHDR is the length of the chunk's data: four bytes each for width and
    // height, and five more for the format.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t side : {width, height}) {
        // PNG stores numbers with the high byte first, so a side of 200 becomes 0, 0, 0, 200.
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<uint8_t>(side >> shift));
    }
    // The first five bytes finish the header with 8 bits a channel, colour with alpha, and default
    // methods; the last four fill the place of the checksum.
    for (uint8_t tail : {8, 6, 0, 0, 0, 0, 0, 0, 0})
        png.push_back(tail);
    return png;
}

// The two booleans at the end are the request's success and whether Java answers from a new
// thread. The other fire helpers for path answers end with the same pair.
void fireGotIntValue(int value, const char* path, bool ok, bool onNewThread) {
    fireFromJava("FireBaseBridge", "fireGotIntValue", "(ILjava/lang/String;ZZ)V", value, path, ok,
                 onNewThread);
}

void fireGotURL(const char* url, const char* path, bool ok, bool onNewThread) {
    fireFromJava("FireBaseBridge", "fireGotURL", "(Ljava/lang/String;Ljava/lang/String;ZZ)V", url, path, ok,
                 onNewThread);
}

// The data has to be a real Java array, so this goes through ArrayFire and not through the
// fixture's template. The array is released when the function returns.
void fireGotFile(const Bytes& data, const char* path, bool ok, bool onNewThread) {
    ArrayFire java;
    java.fire("fireGotFile", "([BLjava/lang/String;ZZ)V", java.bytes(data), java.text(path),
              static_cast<jboolean>(ok), static_cast<jboolean>(onNewThread));
}

}  // namespace

class FireBaseBridgeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // The director, made here first, makes this test thread the main thread.
        ASSERT_TRUE(engine::Director::getInstance()->getScheduler()->isMainThread());
        bridge()->resetForTesting();
    }
};

TEST_F(FireBaseBridgeTest, EachRequestMakesExactlyItsJavaCall) {
    engine::Settings::getInstance()->set(FireBaseBridge::kStorageBucketKey, "gs://escape-test.example");
    // The callbacks in these rows are not answered and so stay pending. The rows check just the
    // outgoing call, whose Java name can differ from the C++ one, as with loadingMap and
    // loadingMapValue.
    const JavaCallCase cases[] = {
        {"setUp sends the bucket setting",
         [] { bridge()->setUp(); },
         {"setUpFirebase|gs://escape-test.example"}},
        {"checkConnected", [] { bridge()->checkConnected(); }, {"checkConnected"}},
        {"getIsConnected", [] { bridge()->getIsConnected(); }, {"getIsConnected"}},
        {"analyticsWithName",
         [] { bridge()->analyticsWithName("clear_christmas"); },
         {"analyticsWithName|clear_christmas"}},
        {"analyticsWithParameters",
         [] {
             // Japanese text and an emoji in both arrays show that array elements are converted
             // like single strings.
             bridge()->analyticsWithParameters("hint", {"title", "言語"}, {"tokyo", "日本語😀"});
         },
         {"analyticsWithParameters|hint|[title,言語]|[tokyo,日本語😀]"}},
        {"analyticsWithParameters pairs only what has a partner",
         [] {
             // The shorter array decides: three keys and one value send the single pair a and 1.
             bridge()->analyticsWithParameters("e", {"a", "b", "c"}, {"1"});
         },
         {"analyticsWithParameters|e|[a]|[1]"}},
        {"analyticsWithParameters: the values take the length of the keys",
         [] {
             // The same holds the other way round: the values 2 and 3 have no key and are left
             // out.
             bridge()->analyticsWithParameters("e", {"a"}, {"1", "2", "3"});
         },
         {"analyticsWithParameters|e|[a]|[1]"}},
        {"loadingStringValue", [] { bridge()->loadingStringValue("notice"); }, {"loadingStringValue|notice"}},
        {"loadingIntValue",
         [] { bridge()->loadingIntValue("version/number", [](bool, int) {}); },
         {"loadingIntValue|version/number"}},
        {"loadingMap",
         [] { bridge()->loadingMap("stars/tokyo", [](bool, std::map<std::string, int>) {}); },
         {"loadingMapValue|stars/tokyo"}},
        {"getURL",
         [] { bridge()->getURL("Icons/tokyo.zip", [](bool, const char*) {}); },
         {"getURL|Icons/tokyo.zip"}},
        {"downloadFile",
         [] { bridge()->downloadFile("Version/version.plist", [](bool, Bytes) {}); },
         {"downloadFile|Version/version.plist"}},
        {"removeAllObserver", [] { bridge()->removeAllObserver("stars"); }, {"removeAllObserver|stars"}},
        {"loadingAlertHouseAd", [] { bridge()->loadingAlertHouseAd(false); }, {"loadingAlertHouseAd"}},
        {"loadingHouseIcons", [] { bridge()->loadingHouseIcons(); }, {"loadingIconHouseAd"}},
        {"loadingBoolKey does nothing", [] { bridge()->loadingBoolKey("k"); }, {}},
    };
    for (const JavaCallCase& c : cases)
        expectJavaCalls(c);

    // The prepared answers are texts that the Java side turns into booleans; asking for both
    // outcomes rules out a fixed result.
    setJavaAnswer("getIsConnected", "false");
    EXPECT_FALSE(bridge()->getIsConnected());
    setJavaAnswer("getIsConnected", "true");
    EXPECT_TRUE(bridge()->getIsConnected());
    EXPECT_FALSE(bridge()->getBoolKey("k"));
    // The getIsConnected calls were recorded as well and are of no interest here.
    drainJavaCalls();
}

// The path does not identify a transaction; the bridge makes up a key, sends it as the last
// argument and waits for that key to come back. The test reads the key from the recorded call to
// play Java's answer.
TEST_F(FireBaseBridgeTest, TransactionPostSendsBothArraysAndADecimalKey) {
    std::vector<bool> answers;
    bridge()->transactionPost("stars/tokyo", {"1Stars", "2Stars", "3Stars"}, {"1", "0", "-1"},
                              [&](bool ok) { answers.push_back(ok); });
    const Calls calls = drainJavaCalls();
    ASSERT_EQ(calls.size(), 1u);
    const std::string prefix = "transactionPost|stars/tokyo|[1Stars,2Stars,3Stars]|[1,0,-1]|";
    // Searching backwards from position 0 can match just at the start, so this is a test for the
    // prefix.
    ASSERT_EQ(calls[0].rfind(prefix, 0), 0u) << calls[0];
    const std::string key = calls[0].substr(prefix.size());
    ASSERT_FALSE(key.empty());
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold.
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    })) << key;

    // Two answers arrive for one key, one from a new thread and one on this thread, through two
    // different native callbacks. Whichever is handled first uses the callback up, so a single
    // true is left.
    fireFromJava("FireBaseBridge", "fireFinishedTransaction", "(Ljava/lang/String;ZZ)V", key, true, true);
    fireFromJava("FireBaseBridge", "fireFinishedUpdateChildren", "(Ljava/lang/String;ZZ)V", key, true, false);
    runMainThreadQueue();
    EXPECT_EQ(answers, std::vector<bool>{true}) << "the second answer for the key found nothing pending";

    // finishedUpdateChildren answers the same table.
    bridge()->transactionPost("p", {}, {}, [&](bool ok) { answers.push_back(ok); });
    // Empty arrays are recorded as empty brackets, so the text in front of the key is fixed; at
    // throws if no call was made.
    const std::string second = drainJavaCalls().at(0).substr(std::string("transactionPost|p|[]|[]|").size());
    // This time the answer is a failure, so the false in the list can come just from this
    // callback.
    fireFromJava("FireBaseBridge", "fireFinishedUpdateChildren", "(Ljava/lang/String;ZZ)V", second, false,
                 true);
    runMainThreadQueue();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST_F(FireBaseBridgeTest, AnswersFromJavaThreadsReachTheirCallbackOnceOnTheMainThread) {
    // On the main thread an answer runs inside the native callback; from another thread it waits
    // for the main thread's next frame.
    struct Case {
        const char* name;
        bool onNewThread;
    };
    const Case cases[] = {{"main thread", false}, {"new Java thread", true}};
    for (const Case& c : cases) {
        // Each row has its own path, so nothing left by the first can satisfy the second.
        const std::string path = std::string("threads/") + c.name;
        std::vector<std::thread::id> threads;
        int intAnswer = 0;
        std::string urlAnswer;
        Bytes fileAnswer;
        // The callbacks capture locals by reference. That holds because the queue is run, and each
        // callback used up, before these locals go out of scope.
        bridge()->loadingIntValue(path.c_str(), [&](bool ok, int value) {
            EXPECT_TRUE(ok);
            intAnswer = value;
            threads.push_back(std::this_thread::get_id());
        });
        bridge()->getURL(path.c_str(), [&](bool ok, const char* url) {
            EXPECT_TRUE(ok);
            // The address is copied into a string at once, so the check after the queue run does
            // not depend on how long the pointer stays valid.
            urlAnswer = url;
            threads.push_back(std::this_thread::get_id());
        });
        bridge()->downloadFile(path.c_str(), [&](bool ok, Bytes bytes) {
            // A failed answer still delivers its bytes along with the false flag, so both are
            // checked.
            EXPECT_FALSE(ok);
            fileAnswer = std::move(bytes);
            threads.push_back(std::this_thread::get_id());
        });
        fireGotIntValue(-7, path.c_str(), true, c.onNewThread);
        fireGotURL("https://例え.jp/脱出😀?a=1", path.c_str(), true, c.onNewThread);
        // The zero byte would cut short anything treated as text, and the bytes from 0x80 up would
        // show a sign error.
        fireGotFile({0x00, 0xff, 0x7f, 0x80}, path.c_str(), false, c.onNewThread);
        // Three requests were made: on this thread all three callbacks have run by now, and from
        // new threads none has.
        EXPECT_EQ(threads.size(), c.onNewThread ? 0u : 3u) << c.name << ": answered at the wrong time";
        runMainThreadQueue();
        EXPECT_EQ(intAnswer, -7) << c.name;
        EXPECT_EQ(urlAnswer, "https://例え.jp/脱出😀?a=1") << c.name;
        EXPECT_EQ(fileAnswer, (Bytes{0x00, 0xff, 0x7f, 0x80})) << c.name;
        EXPECT_EQ(threads, std::vector<std::thread::id>(3, std::this_thread::get_id())) << c.name;

        // Each was forgotten after its one call.
        fireGotIntValue(1, path.c_str(), true, c.onNewThread);
        fireGotURL("u", path.c_str(), true, c.onNewThread);
        fireGotFile({1}, path.c_str(), true, c.onNewThread);
        runMainThreadQueue();
        EXPECT_EQ(threads.size(), 3u) << c.name;
    }
    drainJavaCalls();
}

TEST_F(FireBaseBridgeTest, AnAnswerGivenInsideTheRequestFindsItsCallback) {
    // This makes the Java side answer while the request call is still running. The bridge must
    // therefore store the callback before it calls Java, or the answer would find nothing.
    setJavaAnswer("loadingIntValue", "12");
    std::vector<int> answers;
    bridge()->loadingIntValue("at once", [&](bool ok, int value) {
        EXPECT_TRUE(ok);
        answers.push_back(value);
    });
    // The queue has not been run, so the 12 can have arrived just during the request itself.
    EXPECT_EQ(answers, std::vector<int>{12});
    EXPECT_EQ(drainJavaCalls(), Calls{"loadingIntValue|at once"});
    fireGotIntValue(13, "at once", true, false);
    EXPECT_EQ(answers, std::vector<int>{12}) << "the callback was kept after its answer";
}

// A request that cannot reach Java will get no answer, so it must not replace a callback that is
// still waiting for one.
TEST_F(FireBaseBridgeTest, ASkippedRequestLeavesTheWaitingCallbackOfItsPath) {
    std::vector<std::string> called;
    bridge()->getURL("kept", [&](bool, const char* url) { called.push_back(std::string("first ") + url); });
    useEmptyJavaPackage();
    bridge()->getURL("kept", [&](bool, const char*) { called.push_back("skipped"); });
    // Clearing the settings brings the normal Java classes back before the answer for the first
    // request is fired.
    engine::Settings::getInstance()->clearForTesting();
    fireGotURL("u", "kept", true, false);
    EXPECT_EQ(called, std::vector<std::string>{"first u"});
    drainJavaCalls();
}

// One path holds one callback: the second request takes the place of the first, which is dropped
// without being called.
TEST_F(FireBaseBridgeTest, ASecondRequestForThePathReplacesTheFirst) {
    std::vector<std::string> called;
    bridge()->loadingIntValue("same", [&](bool, int) { called.push_back("first"); });
    bridge()->loadingIntValue("same",
                              [&](bool, int value) { called.push_back("second " + std::to_string(value)); });
    // The 4 uses up the second callback, the 5 finds the path empty, and the 6 names a path that
    // was not requested. Only the 4 may show up.
    fireGotIntValue(4, "same", true, true);
    fireGotIntValue(5, "same", true, true);
    fireGotIntValue(6, "no such path", true, false);
    runMainThreadQueue();
    EXPECT_EQ(called, std::vector<std::string>{"second 4"});
    drainJavaCalls();
}

// A callback may ask for its own path again. The bridge has to remove the old entry before running
// the callback; removing it afterwards would delete the new request instead.
TEST_F(FireBaseBridgeTest, ARequestMadeInsideTheCallbackStaysPending) {
    struct Case {
        const char* name;
        // The again function is what the callback runs after noting its call, and calls is the
        // list it notes it in. This lets one loop drive four request types with different callback
        // signatures.
        std::function<void(const std::string& path, std::function<void()> again, std::vector<int>& calls)>
            request;
        std::function<void(const std::string& path)> answer;
    };
    const Case cases[] = {
        {"downloadFile",
         [](const std::string& path, std::function<void()> again, std::vector<int>& calls) {
             // The again function is captured by value because the parameter is gone when the
             // answer comes; calls refers to a list in the loop, which lives until the row ends.
             bridge()->downloadFile(path.c_str(), [again, &calls](bool, Bytes) {
                 calls.push_back(1);
                 again();
             });
         },
         [](const std::string& path) { fireGotFile({1}, path.c_str(), true, true); }},
        {"getURL",
         [](const std::string& path, std::function<void()> again, std::vector<int>& calls) {
             bridge()->getURL(path.c_str(), [again, &calls](bool, const char*) {
                 calls.push_back(1);
                 again();
             });
         },
         [](const std::string& path) { fireGotURL("u", path.c_str(), true, true); }},
        {"loadingIntValue",
         [](const std::string& path, std::function<void()> again, std::vector<int>& calls) {
             bridge()->loadingIntValue(path.c_str(), [again, &calls](bool, int) {
                 calls.push_back(1);
                 again();
             });
         },
         [](const std::string& path) { fireGotIntValue(1, path.c_str(), true, true); }},
        {"loadingMap",
         [](const std::string& path, std::function<void()> again, std::vector<int>& calls) {
             bridge()->loadingMap(path.c_str(), [again, &calls](bool, std::map<std::string, int>) {
                 calls.push_back(1);
                 again();
             });
         },
         [](const std::string& path) {
             // The arrays are built anew for each answer and released with this object. The map is
             // answered on this thread, while the other three rows answer from a new one.
             ArrayFire java;
             java.fire("fireGotMapValue", "([Ljava/lang/String;[ILjava/lang/String;ZZ)V", java.strings({"a"}),
                       java.ints({1}), java.text(path.c_str()), JNI_TRUE, JNI_FALSE);
         }},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("again/") + c.name;
        std::vector<int> calls;
        std::vector<int> secondCalls;
        c.request(
            path,
            [&] {
                // The inner request gets an empty again, so the chain stops after two, and its own
                // list, so the two callbacks can be told apart.
                c.request(
                    path, [] {}, secondCalls);
            },
            calls);
        // The first answer runs the outer callback, which makes the inner request; the second
        // answer must find that one. One call in each list is the result, whereas a lost inner
        // request would leave secondCalls empty.
        c.answer(path);
        runMainThreadQueue();
        c.answer(path);
        runMainThreadQueue();
        EXPECT_EQ(calls.size(), 1u) << c.name;
        EXPECT_EQ(secondCalls.size(), 1u) << c.name << ": the request made inside the callback was lost";
    }
    drainJavaCalls();
}

// Keys and values arrive as two arrays and are paired by index up to the shorter length. With keys
// a, b, c and the single value 1, the map holds just a. A repeated key takes the later value, so
// a, a with 1, 2 gives 2.
TEST_F(FireBaseBridgeTest, MapAnswersReadOnlyIndexesPresentInBothArrays) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<int> values;
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"two keys", {"1Stars", "2Stars"}, {3, 4}, {{"1Stars", 3}, {"2Stars", 4}}},
        {"repeated key keeps the later", {"a", "a"}, {1, 2}, {{"a", 2}}},
        {"fewer values than keys", {"a", "b", "c"}, {1}, {{"a", 1}}},
        {"fewer keys than values", {"a"}, {1, 2, 3}, {{"a", 1}}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // The answers are collected in a list, so the size check also catches a callback that runs
        // twice.
        std::vector<std::map<std::string, int>> answers;
        const std::string path = std::string("map/") + c.name;
        bridge()->loadingMap(path.c_str(), [&](bool ok, std::map<std::string, int> values) {
            EXPECT_TRUE(ok);
            answers.push_back(std::move(values));
        });
        // Made inside the loop, so each row's Java arrays are released before the next row.
        ArrayFire java;
        java.fire("fireGotMapValue", "([Ljava/lang/String;[ILjava/lang/String;ZZ)V", java.strings(c.keys),
                  java.ints(c.values), java.text(path.c_str()), JNI_TRUE, JNI_TRUE);
        runMainThreadQueue();
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0], c.expected) << c.name;
    }
    drainJavaCalls();
}

TEST_F(FireBaseBridgeTest, StringAnswersAreKeptByKey) {
    testing_support::LogCapture log;
    // A string answer has no success flag and no callback; it carries the value, then its key, and
    // the boolean asks for a new thread. The bridge stores the value for getStringValue.
    fireFromJava("FireBaseBridge", "fireGotStringValue", "(Ljava/lang/String;Ljava/lang/String;Z)V",
                 "お知らせ😀", "notice", true);
    fireFromJava("FireBaseBridge", "fireGotConnected", "(ZZ)V", true, true);
    // The answer came from another thread, so it is not stored until the queue has run. An empty
    // string stands for a key without a value, both here and for the key other below.
    EXPECT_EQ(bridge()->getStringValue("notice"), "");
    runMainThreadQueue();
    EXPECT_EQ(bridge()->getStringValue("notice"), "お知らせ😀");
    EXPECT_EQ(bridge()->getStringValue("other"), "");
    EXPECT_TRUE(log.contains("string型を保存 お知らせ😀"));
    EXPECT_TRUE(log.contains("firebaseの接続状態を確認 1"));
}

// Without the Java methods there are two behaviours: three requests raise the engine assertion,
// while the others return quietly. Those that take a callback must also forget it, since no answer
// will come.
TEST_F(FireBaseBridgeTest, MissingMethodsAssertOrSkipWithoutKeepingTheCallback) {
    useEmptyJavaPackage();
    const std::function<void()> asserting[] = {
        [] { bridge()->setUp(); },
        [] { bridge()->loadingAlertHouseAd(true); },
        [] { bridge()->loadingHouseIcons(); },
    };
    for (const auto& call : asserting) {
        const std::string what = assertionText("cloud request", call);
        EXPECT_NE(what.find("Classes/Utils/FireBaseBridge"), std::string::npos) << what;
        EXPECT_NE(what.find("false in "), std::string::npos) << what;
    }
    // The connection state falls back to false instead of asserting.
    EXPECT_FALSE(bridge()->getIsConnected());

    int called = 0;
    // An assertion from any of the calls down to transactionPost would be thrown out of the test
    // and fail it.
    bridge()->checkConnected();
    bridge()->analyticsWithName("x");
    bridge()->analyticsWithParameters("x", {"a"}, {"b"});
    bridge()->loadingStringValue("x");
    bridge()->removeAllObserver("x");
    bridge()->loadingIntValue("skipped", [&](bool, int) { ++called; });
    bridge()->loadingMap("skipped", [&](bool, std::map<std::string, int>) { ++called; });
    bridge()->getURL("skipped", [&](bool, const char*) { ++called; });
    bridge()->downloadFile("skipped", [&](bool, Bytes) { ++called; });
    // No Java call is made that would carry the transaction's key, so the key is taken from the
    // line the bridge logs.
    testing_support::LogCapture keyLog;
    bridge()->transactionPost("skipped", {"a"}, {"1"}, [&](bool) { ++called; });
    const std::string keyLine = "ランダムなマップコールバック用のキーは";
    std::string skippedKey;
    for (const std::string& line : keyLog.lines()) {
        if (line.rfind(keyLine, 0) == 0)
            skippedKey = line.substr(keyLine.size());
    }
    ASSERT_FALSE(skippedKey.empty());

    // With the normal classes back, each skipped request is now answered as if Java had received
    // it. A callback that had been kept would raise the counter.
    engine::Settings::getInstance()->clearForTesting();
    fireGotIntValue(1, "skipped", true, true);
    fireGotURL("u", "skipped", true, true);
    fireGotFile({1}, "skipped", true, true);
    ArrayFire java;
    java.fire("fireGotMapValue", "([Ljava/lang/String;[ILjava/lang/String;ZZ)V", java.strings({"a"}),
              java.ints({1}), java.text("skipped"), JNI_TRUE, JNI_TRUE);
    // The skipped transaction's key, as Java would answer it, finds no callback.
    fireFromJava("FireBaseBridge", "fireFinishedTransaction", "(Ljava/lang/String;ZZ)V", skippedKey, true,
                 true);
    runMainThreadQueue();
    EXPECT_EQ(called, 0);
    // Empty for both phases: the skipped requests reached no Java method, and the unmatched
    // answers caused no new call.
    EXPECT_EQ(drainJavaCalls(), Calls{});
}

// Keys come from the engine's random generator, so seeding it makes a whole session, transactions
// included, repeatable. Another source of chance would break the comparison of the two runs with
// seed 7.
TEST_F(FireBaseBridgeTest, TransactionKeysAreDrawnFromTheEngineGenerator) {
    const std::string keyLine = "ランダムなマップコールバック用のキーは";
    // Seeding comes directly before the post, so nothing else can draw a number in between and
    // shift the key.
    auto keyOfOnePost = [&](uint32_t seed) {
        engine::Random::getInstance().seed(seed);
        testing_support::LogCapture keyLog;
        bridge()->transactionPost("seeded", {"a"}, {"1"}, [](bool) {});
        for (const std::string& line : keyLog.lines()) {
            if (line.rfind(keyLine, 0) == 0)
                return line.substr(keyLine.size());
        }
        return std::string();
    };
    const std::string first = keyOfOnePost(7);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(keyOfOnePost(7), first) << "a seeded generator replays the same key";
    EXPECT_NE(keyOfOnePost(8), first);
    drainJavaCalls();
}

// Alerts arrive as three arrays matched by index: links, titles and priority flags. B is second in
// the list but has priority, so it moves to the front and is both shown and opened.
TEST_F(FireBaseBridgeTest, PromotedAlertsPutPriorityFirstAndOpenTheFirstLink) {
    testing_support::LogCapture log;
    // True asks for the alert to be shown as soon as the answer arrives, which is why
    // showHouseAlert is recorded without a further call.
    bridge()->loadingAlertHouseAd(true);
    ArrayFire java;
    java.fire("fireGotAlerts", "([Ljava/lang/String;[Ljava/lang/String;[ZZ)V",
              java.strings({"https://a.example", "https://b.example", "https://c.example"}),
              java.strings({"A", "B 😀", "C"}), java.flags({false, true, false}), JNI_TRUE);
    runMainThreadQueue();
    EXPECT_TRUE(log.contains("アラート3個取得しました。"));
    EXPECT_TRUE(log.contains("Alert格納終了"));
    EXPECT_EQ(drainJavaCalls(), (Calls{"loadingAlertHouseAd", "showHouseAlert|B 😀"}));

    // The two clicks differ in their first flag, and the single openUrl shows that just one of
    // them opens the link; the second flag asks for a new thread.
    fireFromJava("FireBaseBridge", "fireClickHouseAlertUrl", "(ZZ)V", false, true);
    fireFromJava("FireBaseBridge", "fireClickHouseAlertUrl", "(ZZ)V", true, true);
    runMainThreadQueue();
    EXPECT_EQ(drainJavaCalls(), Calls{"openUrl|https://b.example"});

    // After the cancel, even an explicit request to show the alert must not reach Java.
    bridge()->cancelShowAlertHouseAd();
    bridge()->showHouseAlert();
    EXPECT_EQ(drainJavaCalls(), Calls{});
}

TEST_F(FireBaseBridgeTest, IconStripShowsTheWantedCountWithPriorityIconsFirst) {
    engine::Sprite* strip = bridge()->getIconBanner(engine::Size(300, 100), 3);
    ASSERT_NE(strip, nullptr);
    // The strip itself is transparent, and cascading is off so that this does not also hide the
    // icons added to it later.
    EXPECT_EQ(strip->getOpacity(), 0);
    EXPECT_FALSE(strip->isCascadeOpacityEnabled());
    EXPECT_EQ(strip->getChildrenCount(), 0u);

    // Five icons of 200 points, two of them priority, and one that is not an image.
    ArrayFire java;
    // The size matters for the scale checked below: 90 points out of 200 give 0.45.
    const Bytes icon = pngOfSize(200, 200);
    // The broken entry has priority, so it would be among the first chosen if images that cannot
    // be read were not dropped beforehand.
    java.fire("fireGotIcons", "([Ljava/lang/String;[[B[ZZ)V",
              java.strings({"u0", "u1", "u2", "u3", "u4", "broken"}),
              java.byteArrays({icon, icon, icon, icon, icon, Bytes{1, 2, 3}}),
              java.flags({false, true, false, true, false, true}), JNI_TRUE);
    runMainThreadQueue();

    const std::vector<HouseIcon>& icons = bridge()->getHouseIcons();
    ASSERT_EQ(icons.size(), 3u);
    std::vector<std::string> urls;
    for (const HouseIcon& houseIcon : icons)
        urls.push_back(houseIcon.url);
    // The three are picked at random; every chosen priority icon stands before the chosen others.
    const auto firstOther =
        std::find_if(icons.begin(), icons.end(), [](const HouseIcon& i) { return !i.priority; });
    // From the first icon without priority to the end there must be none with it. The check holds
    // for any random choice, even when no priority icon or no other icon was picked.
    EXPECT_TRUE(std::none_of(firstOther, icons.end(), [](const HouseIcon& i) { return i.priority; }));
    // The choice is random, so the loop checks what must hold for any result: no broken icon, no
    // icon twice, and each address still paired with its own flag.
    for (const std::string& url : urls) {
        EXPECT_NE(url, "broken");
        EXPECT_EQ(std::count(urls.begin(), urls.end(), url), 1) << url;
        const bool priority = url == "u1" || url == "u3";
        const auto& chosen =
            *std::find_if(icons.begin(), icons.end(), [&](const HouseIcon& i) { return i.url == url; });
        EXPECT_EQ(chosen.priority, priority) << url;
    }

    // side = min(100, 300 / 3) * 0.9 = 90; gap = (300 - 270) / 4 = 7.5.
    ASSERT_EQ(strip->getChildrenCount(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each icon sits in a menu of its own at the strip's origin, so the item's position is
        // also its place in the strip.
        auto* menu = dynamic_cast<engine::Menu*>(strip->getChildren()[i]);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition().x, 0);
        EXPECT_EQ(menu->getPosition().y, 0);
        ASSERT_EQ(menu->getChildrenCount(), 1u);
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_FLOAT_EQ(item->getScale(), 90.0f / 200.0f) << i;
        // The left edges lie at 7.5, 105 and 202.5; the last icon ends at 292.5, which leaves the
        // same gap of 7.5 at the right.
        EXPECT_FLOAT_EQ(item->getPosition().x, (90.0f + 7.5f) * static_cast<float>(i) + 7.5f) << i;
        EXPECT_FLOAT_EQ(item->getPosition().y, 50.0f) << i;
        EXPECT_FLOAT_EQ(item->getAnchorPoint().x, 0.0f) << i;
        // Anchored at the middle of its left edge, an item is placed by its left side and centred
        // at half the strip's height of 100.
        EXPECT_FLOAT_EQ(item->getAnchorPoint().y, 0.5f) << i;
        // Activating stands for a tap and must open that icon's link. The recorded calls are
        // compared with the list in order, which proves that child i shows icon i.
        item->activate();
    }
    Calls opened;
    for (const std::string& url : urls)
        opened.push_back("openUrl|" + url);
    EXPECT_EQ(drainJavaCalls(), opened);
    // The bridge would otherwise keep this strip's state for the tests that follow.
    bridge()->deleteIconBanner();
}

// Twenty-four icons, half of them priority, all wanted: an order that ignored the priorities would
// put them all in front by chance once in 2.7 million runs; the priority ones come shuffled.
TEST_F(FireBaseBridgeTest, EveryPriorityIconComesBeforeTheOthersInAShuffledOrder) {
    // A fixed seed makes the shuffle the same in each run, so the checks on the order cannot fail
    // now and then by chance.
    engine::Random::getInstance().seed(20261226);
    ASSERT_NE(bridge()->getIconBanner(engine::Size(2400, 100), 24), nullptr);
    std::vector<std::string> urls;
    std::vector<Bytes> images;
    std::vector<bool> priorities;
    for (int i = 0; i < 24; ++i) {
        urls.push_back("u" + std::to_string(i));
        images.push_back(pngOfSize(16, 16));
        // Even numbers have priority, so the two kinds alternate on arrival and twelve of them
        // must move to the front.
        priorities.push_back(i % 2 == 0);
    }
    ArrayFire java;
    // The answer is fired on this thread and handled inside the call, so no queue run is needed
    // before the icons are read.
    java.fire("fireGotIcons", "([Ljava/lang/String;[[B[ZZ)V", java.strings(urls), java.byteArrays(images),
              java.flags(priorities), JNI_FALSE);

    const std::vector<HouseIcon>& icons = bridge()->getHouseIcons();
    ASSERT_EQ(icons.size(), 24u);
    std::vector<std::string> priorityOrder;
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // All 24 icons are wanted, so places 0 to 11 must hold the priority ones and places 12 to
        // 23 the others.
        EXPECT_EQ(icons[i].priority, i < 12) << "place " << i << ": " << icons[i].url;
        if (icons[i].priority)
            priorityOrder.push_back(icons[i].url);
    }
    std::vector<std::string> given;
    for (int i = 0; i < 24; i += 2)
        given.push_back("u" + std::to_string(i));
    // The reversed order is ruled out too, because a sort that merely turned the list round would
    // pass the comparison with the given order.
    std::vector<std::string> reversed(given.rbegin(), given.rend());
    EXPECT_NE(priorityOrder, given) << "the priority icons are shuffled, not kept in order";
    EXPECT_NE(priorityOrder, reversed) << "the priority icons are shuffled, not kept in order";
    bridge()->deleteIconBanner();
}

TEST_F(FireBaseBridgeTest, AlertsLoadedWithoutShowingWaitForTheirCall) {
    // False loads the alerts without showing one; the test above passes true and sees the alert
    // straight away.
    bridge()->loadingAlertHouseAd(false);
    ArrayFire java;
    java.fire("fireGotAlerts", "([Ljava/lang/String;[Ljava/lang/String;[ZZ)V",
              java.strings({"https://a.example"}), java.strings({"A"}), java.flags({false}), JNI_FALSE);
    runMainThreadQueue();
    EXPECT_EQ(drainJavaCalls(), Calls{"loadingAlertHouseAd"}) << "nothing is shown when loaded";
    // The loaded alert was kept, so showing it needs no second request to Java.
    bridge()->showHouseAlert();
    EXPECT_EQ(drainJavaCalls(), Calls{"showHouseAlert|A"});
}

TEST_F(FireBaseBridgeTest, AStripOfNoIconsKeepsNoIcons) {
    // Asking for no icons empties the list, and icons that arrive later are not kept either.
    engine::Sprite* strip = bridge()->getIconBanner(engine::Size(300, 100), 0);
    ASSERT_NE(strip, nullptr);
    // The bridge may still hold icons from an earlier strip, so this also checks that they are
    // cleared by a wanted count of 0.
    EXPECT_TRUE(bridge()->getHouseIcons().empty());
    ArrayFire java;
    const Bytes icon = pngOfSize(64, 64);
    testing_support::LogCapture log;
    java.fire("fireGotIcons", "([Ljava/lang/String;[[B[ZZ)V", java.strings({"u0", "u1"}),
              java.byteArrays({icon, icon}), java.flags({true, false}), JNI_FALSE);
    // The logged count is 2 although nothing is kept: both icons were taken in, and the wanted
    // count of 0 applied after that.
    EXPECT_TRUE(log.contains("IconSprite格納終了 2"));
    EXPECT_TRUE(bridge()->getHouseIcons().empty());
    EXPECT_EQ(strip->getChildrenCount(), 0u);
    bridge()->deleteIconBanner();
}

// The log shows the path of an answer: the conversion starts, ends with the number of bytes, and
// the callback follows if one is pending. The closing line is written either way, so it does not
// prove that a callback ran; the line just before the call does.
TEST_F(FireBaseBridgeTest, FileAnswersLogEachStepAndOnlyCallAPendingCallback) {
    struct Case {
        const char* name;
        bool pending;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"pending",
         true,
         {"DLは変換開始", "DLは変換終わり3", "DLはコールバック一歩手前", "called",
          "DLはコールバック呼び終わり"}},
        {"nothing pending", false, {"DLは変換開始", "DLは変換終わり3", "DLはコールバック呼び終わり"}},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("logs/") + c.name;
        // The callback logs a line of its own, which places the call between the bridge's messages
        // in the compared list.
        if (c.pending)
            bridge()->downloadFile(path.c_str(), [](bool, Bytes) { engine::log("called"); });
        // Opened after the request, so what downloadFile itself logs stays out of the exact
        // comparison.
        testing_support::LogCapture log;
        fireGotFile({1, 2, 3}, path.c_str(), true, true);
        runMainThreadQueue();
        EXPECT_EQ(log.lines(), c.lines) << c.name;
    }
    drainJavaCalls();
}
