/*
 * Checks the native bridge from both ends: which Java calls an operation makes, and what it
 * returns for a given Java answer. Tables pair a lambda with its expected result, and the recorder
 * is drained after the calls to compare the exact list. Two tests switch to an empty Java package
 * to see what happens when a method cannot be found, once with an assertion that throws and once
 * with one that returns. The last two cover URL encoding and the link that is opened through
 * engine::Device instead of Java.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "NativeBridge.h"
#include "NotificationBridge.h"
#include "engine/base/Assert.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "tests/support/LogCapture.h"

using bridges_test::assertionText;
using bridges_test::BridgeTest;
using bridges_test::drainJavaCalls;
using bridges_test::expectJavaCalls;
using bridges_test::JavaCallCase;
using bridges_test::setJavaAnswer;
using bridges_test::useEmptyJavaPackage;
using Calls = bridges_test::JavaCalls;

class NativeBridgeCalls : public BridgeTest {};

TEST_F(NativeBridgeCalls, EachOperationMakesExactlyItsJavaCall) {
    // An expected entry is the Java method name followed by its arguments, joined with "|". The
    // order is Java's, not C++'s: fireLocalNotification(90, text) arrives as text, 90, then a
    // constant 1. An empty list is a real expectation too, since a stray call would show up when
    // the row is drained.
    const JavaCallCase cases[] = {
        {"openUrl",
         [] { NativeBridge::openUrl("https://example.com/a?b=c"); },
         {"openUrl|https://example.com/a?b=c"}},
        {"openShareMenu(text)", [] { NativeBridge::openShareMenu("hello"); }, {"postTweet|hello"}},
        {"openShareMenu(text, image)",
         [] { NativeBridge::openShareMenu("hello", "/w/shot.png"); },
         {"postTweet|hello|/w/shot.png"}},
        {"share type 0 is the tweet, never share",
         [] { NativeBridge::openShareMenu(ShareTypeTweet, "t", "/p.png"); },
         {"postTweet|t|/p.png"}},
        {"share type 1",
         [] { NativeBridge::openShareMenu(ShareTypeTwitter, "t", "/p.png"); },
         {"share|com.twitter.android|t|/p.png"}},
        {"share type 2",
         [] { NativeBridge::openShareMenu(ShareTypeFacebook, "t", "/p.png"); },
         {"share|com.facebook.katana|t|/p.png"}},
        {"share type 3",
         [] { NativeBridge::openShareMenu(ShareTypeLine, "t", "/p.png"); },
         {"share|jp.naver.line.android|t|/p.png"}},
        {"share type out of range shares nothing",
         [] { NativeBridge::openShareMenu(static_cast<ShareType>(4), "t", "/p.png"); },
         {}},
        {"negative share type shares nothing",
         [] { NativeBridge::openShareMenu(static_cast<ShareType>(-1), "t", "/p.png"); },
         {}},
        {"null texts cross as null",
         [] { NativeBridge::openShareMenu(nullptr, nullptr); },
         {"postTweet|null|null"}},
        {"fireLocalNotification passes text, seconds, 1",
         [] { NativeBridge::fireLocalNotification(90, "通知です"); },
         {"showLocalNotification|通知です|90|1"}},
        {"cancelAllLocalNotification",
         [] { NativeBridge::cancelAllLocalNotification(); },
         {"cancelAllLocalNotification"}},
        {"createPlusOneButton floats in order",
         [] { NativeBridge::createPlusOneButton(1.5f, 2.25f, 300.0f, -4.0f); },
         {"createPlusOneButton|1.5|2.25|300.0|-4.0"}},
        {"removePlusOneButton", [] { NativeBridge::removePlusOneButton(); }, {"removePlusOneButton"}},
        {"getOSVersion", [] { NativeBridge::getOSVersion(); }, {"getOSVersion"}},
        {"isOnline", [] { NativeBridge::isOnline(); }, {"isOnline"}},
        {"storageAvailableMb", [] { NativeBridge::storageAvailableMb(); }, {"availableStorageMB"}},
        {"judgeID asks isTablet once", [] { NativeBridge::judgeID("phone", "tablet"); }, {"isTablet"}},
        {"requestReview calls nothing", [] { EXPECT_FALSE(NativeBridge::requestReview()); }, {}},
        {"empty operations call nothing",
         [] {
             // These calls share one row, so a failure shows that something reached Java but the
             // recorded entry must tell which one.
             NativeBridge::openWithTwitter("t", "/p.png");
             NativeBridge::openWithFaceBook("t", "/p.png");
             NativeBridge::openWithLINE("t");
             NativeBridge::registerNotificationSetteing();
             NotificationBridge::registerLocalNotificationSetting();
         },
         {}},
    };
    for (const JavaCallCase& c : cases)
        expectJavaCalls(c);
}

TEST_F(NativeBridgeCalls, TextsKeepJapaneseAndCharactersOutsideTheBasicPlane) {
    // Emoji and 𠮷 need surrogate pairs in Java's UTF-16. JNI's modified UTF-8 encodes them as two
    // three-byte units, unlike the four-byte form of ordinary UTF-8, so passing the bytes straight
    // to the JNI string functions would garble them while the plain kana and kanji still looked
    // right.
    NativeBridge::openShareMenu(ShareTypeLine, "脱出成功！😀🎄 𠮷野家", "/写真/😀.png");
    EXPECT_EQ(drainJavaCalls(), (Calls{"share|jp.naver.line.android|脱出成功！😀🎄 𠮷野家|/写真/😀.png"}));
}

TEST_F(NativeBridgeCalls, AnswersComeBackFromJava) {
    struct LanguageCase {
        const char* javaText;
    };
    // The primed text is also the expected result: both separators, non-ASCII text and the empty
    // string must come back unchanged.
    const LanguageCase languages[] = {{"ja-JP"}, {"zh_CN"}, {"zh-Hant-TW"}, {"日本語😀"}, {""}};
    for (const LanguageCase& c : languages) {
        setJavaAnswer("getCurrentLanguage", c.javaText);
        EXPECT_EQ(NativeBridge::getCurrentLanguage(), c.javaText) << c.javaText;
    }

    setJavaAnswer("getOSVersion", "34");
    EXPECT_EQ(NativeBridge::getOSVersion(), "34");

    struct StorageCase {
        const char* javaInt;
        unsigned long long expected;
    };
    // Java's int is signed while the result is unsigned. 2147483647, the largest Java int, passes
    // through, but -1 must become 0; a plain conversion would give 18446744073709551615 and report
    // enormous free space.
    const StorageCase storage[] = {
        {"0", 0}, {"512", 512}, {"2147483647", 2147483647ULL}, {"-1", 0}, {"a Java exception", 0}};
    for (const StorageCase& c : storage) {
        setJavaAnswer("availableStorageMB", c.javaInt);
        EXPECT_EQ(NativeBridge::storageAvailableMb(), c.expected) << "Java int " << c.javaInt;
        // Checked for each row because TearDown looks only once, at the end, and most JNI calls
        // are not allowed while an exception is pending.
        EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck()) << c.javaInt;
    }

    setJavaAnswer("isOnline", "false");
    EXPECT_FALSE(NativeBridge::isOnline());
    setJavaAnswer("isOnline", "true");
    EXPECT_TRUE(NativeBridge::isOnline());
}

TEST_F(NativeBridgeCalls, JudgeIDAnswersThePointerPassed) {
    const char* phone = "phone-unit";
    const char* tablet = "tablet-unit";
    setJavaAnswer("isTablet", "true");
    // With const char* on both sides EXPECT_EQ compares addresses, not characters, so a copy
    // holding the same text would fail.
    EXPECT_EQ(NativeBridge::judgeID(phone, tablet), tablet);
    setJavaAnswer("isTablet", "false");
    EXPECT_EQ(NativeBridge::judgeID(phone, tablet), phone);
}

TEST_F(NativeBridgeCalls, MissingMethodsAnswerTheirDefaultsOrAssert) {
    useEmptyJavaPackage();
    EXPECT_EQ(NativeBridge::getCurrentLanguage(), "error");

    // Rows whose missing method does nothing: no assertion, no Java call.
    NativeBridge::openUrl("https://example.com");
    // Only the text-only overload stays silent; the one taking an image asserts and is in the
    // table below.
    NativeBridge::openShareMenu("text only");
    NativeBridge::fireLocalNotification(5, "x");
    NativeBridge::cancelAllLocalNotification();
    NativeBridge::createPlusOneButton(0, 0, 1, 1);
    NativeBridge::removePlusOneButton();

    struct AssertCase {
        const char* name;
        std::function<void()> call;
    };
    const AssertCase asserting[] = {
        {"openShareMenu(text, image)", [] { NativeBridge::openShareMenu("t", "/p.png"); }},
        {"openShareMenu type 0", [] { NativeBridge::openShareMenu(ShareTypeTweet, "t", "/p.png"); }},
        {"openShareMenu type 3", [] { NativeBridge::openShareMenu(ShareTypeLine, "t", "/p.png"); }},
        {"isTablet", [] { NativeBridge::isTablet(); }},
        {"judgeID", [] { NativeBridge::judgeID("p", "t"); }},
        {"getOSVersion", [] { NativeBridge::getOSVersion(); }},
        {"storageAvailableMb", [] { NativeBridge::storageAvailableMb(); }},
        {"isOnline", [] { NativeBridge::isOnline(); }},
    };
    for (const AssertCase& c : asserting) {
        // assertionText relies on the installed handler throwing std::runtime_error; the checks
        // then look for the source path and the failed condition inside its message.
        const std::string what = assertionText(c.name, c.call);
        EXPECT_NE(what.find("Classes/Utils/NativeBridge"), std::string::npos) << c.name << ": " << what;
        EXPECT_NE(what.find(": false"), std::string::npos) << c.name << ": " << what;
        // A failed JNI lookup leaves a Java error pending, so the bridge has to clear it before it
        // asserts.
        EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck()) << c.name;
    }
    engine::Settings::getInstance()->clearForTesting();
    // Nothing was drained earlier in this test, so one empty list covers the silent calls and the
    // asserting ones alike.
    EXPECT_EQ(drainJavaCalls(), Calls{});
}

// Where the assertion does not stop the process, each asserting row fails it once and answers
// its fallback: a tablet, not online (unknown is not online), no storage, no OS version.
TEST_F(NativeBridgeCalls, MissingMethodsAnswerFallbacksWhenTheAssertionReturns) {
    std::vector<engine::AssertionFailure> failures;
    const engine::AssertHandler throwing = engine::setAssertHandler(
        [&](const engine::AssertionFailure& failure) { failures.push_back(failure); });
    useEmptyJavaPackage();
    struct Case {
        const char* name;
        // Results are turned into text so that bool, integer, pointer and void operations fit one
        // table; the void share call returns an empty string merely as a placeholder.
        std::function<std::string()> call;
        std::string expected;
    };
    const char* phone = "phone-unit";
    const char* tablet = "tablet-unit";
    // judgeID has no fallback of its own to expect here: isTablet falls back to true, so the
    // tablet pointer is chosen.
    const Case cases[] = {
        {"isTablet", [] { return std::string(NativeBridge::isTablet() ? "true" : "false"); }, "true"},
        {"judgeID", [&] { return std::string(NativeBridge::judgeID(phone, tablet)); }, tablet},
        {"isOnline", [] { return std::string(NativeBridge::isOnline() ? "true" : "false"); }, "false"},
        {"storageAvailableMb", [] { return std::to_string(NativeBridge::storageAvailableMb()); }, "0"},
        {"getOSVersion", [] { return NativeBridge::getOSVersion(); }, ""},
        {"openShareMenu type 1",
         [] {
             NativeBridge::openShareMenu(ShareTypeTwitter, "t", "/p.png");
             return std::string();
         },
         ""},
    };
    for (const Case& c : cases) {
        // Emptied before each call so that a size of 1 means this row asserted exactly once, with
        // nothing counted from the row before.
        failures.clear();
        EXPECT_EQ(c.call(), c.expected) << c.name;
        ASSERT_EQ(failures.size(), 1u) << c.name;
        EXPECT_NE(failures[0].file.find("Classes/Utils/NativeBridge"), std::string::npos) << c.name;
        EXPECT_EQ(failures[0].message, "false") << c.name;
    }
    engine::setAssertHandler(throwing);
    engine::Settings::getInstance()->clearForTesting();
    EXPECT_EQ(drainJavaCalls(), Calls{});
}

// Uses plain TEST, since the encoder is checked on its return value alone and needs no recorder or
// settings.
TEST(UrlEncode, EncodesEveryByteButTheUnreservedOnes) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Encoding works on bytes, not characters: "é" is C3 A9 in UTF-8 and becomes "%c3%a9", with
    // lower-case hex digits. A space becomes "%20", not "+". The last row gives its length of 3
    // explicitly, because building the string from a bare literal would stop at the leading zero
    // byte and test nothing.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b/c", "a%20b%2fc"},
        {"é", "%c3%a9"},
        {"脱出", "%e8%84%b1%e5%87%ba"},
        {"😀", "%f0%9f%98%80"},
        {"100%?&=#+", "100%25%3f%26%3d%23%2b"},
        {std::string("\x00\x01\xff", 3), "%00%01%ff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(url_encode(c.text), c.expected) << "text \"" << c.text << "\"";
}

TEST_F(NativeBridgeCalls, OpenWithLINETextOpensTheFormattedLinkThroughTheEngineAlone) {
    struct Case {
        const char* format;
        const char* text;
        std::vector<std::string> opened;
    };
    // The first "%s" receives the word "text" and the second the encoded message, so "a/b" in the
    // second row ends up as "text/?a%2fb". A doubled "%%" collapses to one "%", whereas a lone "%"
    // at the end makes the whole format unusable.
    const Case cases[] = {
        {"line://msg/%s/%s", "脱出 😀", {"line://msg/text/%e8%84%b1%e5%87%ba%20%f0%9f%98%80"}},
        {"https://line.me/R/msg/%s/?%s", "a/b", {"https://line.me/R/msg/text/?a%2fb"}},
        {"line://msg/%s/%s%%", "x", {"line://msg/text/x%"}},
        // A format that is not two plain "%s" places opens nothing.
        {"line://msg/%s", "x", {}},
        {"line://msg/%s/%s/%s", "x", {}},
        {"line://msg/%d/%s", "x", {}},
        {"line://msg/%s/%s%", "x", {}},
        {"", "x", {}},
    };
    for (const Case& c : cases) {
        // Opened URLs accumulate in the Device singleton, so they are emptied first to compare
        // this row's links alone.
        engine::Device::getInstance()->clearOpenedURLs();
        engine::Settings::getInstance()->set(NativeBridge::kLineLinkFormatKey, c.format);
        NativeBridge::openWithLINEText(c.text);
        EXPECT_EQ(engine::Device::getInstance()->getOpenedURLs(), c.opened)
            << "format \"" << c.format << "\"";
        EXPECT_EQ(drainJavaCalls(), Calls{}) << "format \"" << c.format << "\": no Java call";
    }
    engine::Settings::getInstance()->clearForTesting();
    // The fixture's TearDown does not touch Device, so the last row's URLs are dropped here.
    engine::Device::getInstance()->clearOpenedURLs();
}
