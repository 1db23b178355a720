/*
 * Checks the conversion between UTF-8 and UTF-16, first on plain strings and then through real
 * Java strings. Valid texts are converted both ways, while malformed input is checked in the
 * direction where it can occur. The Java tests also cover failed lookups and a call from a thread
 * the VM does not know, and they delete the local references they are handed.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/Utf16.h"

using engine::JniHelper;
using engine::Utf16;

namespace {

// One text in both encodings.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

}  // namespace

TEST(Utf16, ConvertsEveryPlaneBothWays) {
    // For the emoji U+1F600, subtracting 0x10000 leaves 0xF600; its upper ten bits 0x3D give d83d
    // and its lower ten bits 0x200 give de00. The NUL row passes its length, since a plain literal
    // would end at the NUL.
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "Escape 1", u"Escape 1"},
        {"two bytes", "é", u"\u00e9"},
        {"Japanese", "脱出ゲーム", u"脱出ゲーム"},
        {"emoji is a surrogate pair", "😀", u"\xd83d\xde00"},
        {"outside the basic plane in text", "𠮷野家🎄", u"\xd842\xdfb7野家\xd83c\xdf84"},
        {"highest code point", "\xf4\x8f\xbf\xbf", u"\xdbff\xdfff"},
        {"NUL inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16::fromUtf8(c.utf8), c.utf16) << c.name;
        EXPECT_EQ(Utf16::toUtf8(c.utf16), c.utf8) << c.name;
    }
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    // The bytes e8 84 announce a third, but z cannot continue them, so the pair becomes one U+FFFD
    // and z is kept. Each encoded surrogate is three bytes long and gives one replacement, so six
    // bytes give two.
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", u"a\ufffdz"},
        {"truncated sequence keeps the next character", "\xe8\x84z", u"\ufffdz"},
        {"truncated at the end", "a\xf0\x9f\x98", u"a\ufffd"},
        {"overlong slash", "\xc0\xaf", u"\ufffd"},
        {"encoded surrogate (modified UTF-8 style)", "\xed\xa0\xbd\xed\xb8\x80", u"\ufffd\ufffd"},
        {"past U+10FFFF", "\xf4\x90\x80\x80", u"\ufffd"},
        {"invalid lead byte", "\xff", u"\ufffd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf16::fromUtf8(c.utf8), c.utf16) << c.name;

    // The bytes ef bf bd are U+FFFD in UTF-8. A high surrogate needs a low one directly after it,
    // so here only the surrogate is replaced and z stays.
    EXPECT_EQ(Utf16::toUtf8(u"a\xd800z"), "a\xef\xbf\xbdz") << "lone high surrogate";
    EXPECT_EQ(Utf16::toUtf8(u"\xdc00"), "\xef\xbf\xbd") << "lone low surrogate";
    EXPECT_EQ(Utf16::toUtf8(u"\xd83d"), "\xef\xbf\xbd") << "high surrogate at the end";
}

class JavaStrings : public bridges_test::BridgeTest {};

TEST_F(JavaStrings, TextsRoundTripThroughRealJavaStrings) {
    JNIEnv* env = JniHelper::getEnv();
    const std::string texts[] = {"", "脱出成功！", "😀🎄𠮷", std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        // The view carries its length, so the text with a NUL inside is not cut short.
        jstring java = JniHelper::newString(env, std::string_view(text));
        ASSERT_NE(java, nullptr);
        // Java counts UTF-16 units: an emoji is two, which modified UTF-8 would get wrong.
        EXPECT_EQ(static_cast<std::size_t>(env->GetStringLength(java)), Utf16::fromUtf8(text).size());
        EXPECT_EQ(JniHelper::toString(env, java), text);
        env->DeleteLocalRef(java);
    }
    // Null does not survive a round trip: a null C string gives a null Java string, but a null
    // Java string comes back as an empty text.
    EXPECT_EQ(JniHelper::newString(env, static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(JniHelper::toString(env, nullptr), "");

    jobjectArray array = JniHelper::newStringArray(env, {"あ", "", "😀"});
    EXPECT_EQ(JniHelper::toStringVector(env, array), (std::vector<std::string>{"あ", "", "😀"}));
    env->DeleteLocalRef(array);
    EXPECT_TRUE(JniHelper::toStringVector(env, nullptr).empty());
}

TEST_F(JavaStrings, MissingClassOrMethodClearsThePendingException) {
    engine::JniMethodInfo info;
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "org/nowhere/Nothing", "x", "()V"));
    // A failed JNI lookup leaves an exception pending, and ordinary JNI calls must not follow
    // until it is cleared, so the helper has to do that itself.
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    EXPECT_FALSE(
        JniHelper::getStaticMethodInfo(info, bridges_test::standInClass("NativeBridge"), "openUrl", "()V"))
        << "a known name with another signature is a different method";
    EXPECT_FALSE(JniHelper::getEnv()->ExceptionCheck());
    // After a failure the caller has nothing to release, even when the class was found and only
    // the method was not. After a success the class reference is the caller's to delete.
    EXPECT_EQ(info.classID, nullptr);
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, bridges_test::standInClass("NativeBridge"), "openUrl",
                                               "(Ljava/lang/String;)V"));
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(JavaStrings, AThreadOfOurOwnIsAttachedForItsCall) {
    bool called = false;
    std::thread worker([&] {
        called = JniHelper::callStaticVoidMethod(bridges_test::standInClass("NativeBridge"), "openUrl",
                                                 "(Ljava/lang/String;)V", "from a native thread");
    });
    // The join has to come before the checks, because the worker writes a plain bool and records
    // the Java call.
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(bridges_test::drainJavaCalls(), bridges_test::JavaCalls{"openUrl|from a native thread"});
}
