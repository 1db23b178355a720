/*
 * Tests how a text, key, font or link is chosen for the player's language. There are two sources
 * of that language: the Java side's tag decides the choice among five texts and the link suffix,
 * while the engine's device language decides the choices among two or three texts, the key suffix
 * and the font. Where the two could be confused, a test gives the other source a conflicting value
 * to show that it is ignored. The last tests read the DataManager's title texts, system messages
 * and hints through the fixture's setLanguageTag.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common.h"
#include "DataFixture.h"
#include "DataManager.h"
#include "engine/platform/Device.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;

namespace {

// Keeps the two language sources apart, so that a test can make them disagree.
class LocalisationTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }

    // The Java side's tag, for the five-language choice only.
    void setJavaTag(const std::string& tag) { setJavaAnswer("getCurrentLanguage", tag); }
    // The engine's device language, for the other choices only.
    void setEngineTag(const std::string& tag) { engine::Device::getInstance()->setLanguageTag(tag); }
};

}  // namespace

// Tags are matched by prefix, case included: "jaXX" still counts as Japanese, but "JA-jp" does
// not. Chinese is recognised by "zh-Hans" or "zh_CN" and by "zh-Hant" or "zh_TW"; "zh-CN" with a
// hyphen and "zh_HK" match none of these and end in English, like the tag "error" and the empty
// one.
TEST_F(LocalisationTest, FiveLanguagesFollowTheJavaSideTagByPrefix) {
    struct Case {
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"ja-JP", "ja"},   {"ja", "ja"},         {"jaXX", "ja"},  {"zh-Hans-CN", "ch"}, {"zh_CN", "ch"},
        {"zh-Hans", "ch"}, {"zh-Hant-TW", "tw"}, {"zh_TW", "tw"}, {"zh-Hant-HK", "tw"}, {"ko-KR", "ko"},
        {"ko", "ko"},      {"zh-CN", "en"},      {"zh-TW", "en"}, {"zh_HK", "en"},      {"fr-FR", "en"},
        {"en-US", "en"},   {"error", "en"},      {"", "en"},      {"JA-jp", "en"},
    };
    // The engine's own language must not matter here.
    setEngineTag("ko-KR");
    for (const Case& c : cases) {
        setJavaTag(c.tag);
        // A fresh capture for each tag, so that the line logged for an earlier one cannot satisfy
        // the check.
        testing_support::LogCapture capture;
        EXPECT_EQ(Common::localize("en", "ja", "ch", "tw", "ko"), c.expected) << "tag \"" << c.tag << "\"";
        EXPECT_TRUE(capture.contains(std::string("設定言語 ") + c.tag)) << c.tag;
    }
    // The language alone decides the choice. An empty Japanese text is returned as it is, unlike
    // the hint getters and the app name, which replace it with English.
    setJavaTag("ja-JP");
    EXPECT_EQ(Common::localize("English", "", "ch", "tw", "ko"), "") << "no fallback from an empty text";
}

// With fewer texts on offer, more languages end in English: Chinese has a text of its own only
// from the three-text form on, where both scripts share it, and Korean has none in either. Keys
// stay bare for Japanese and gain "_ch", "_ko" or "_en" otherwise. The requested font is kept for
// Japanese and English, while Chinese and Korean get the CJK font.
TEST_F(LocalisationTest, EngineLanguageChoices) {
    struct Case {
        const char* tag;
        const char* twoLanguages;
        const char* threeLanguages;
        const char* key;
        const char* font;
    };
    const char* cjk = "fonts/NotoSansCJKkr-DemiLight.otf";
    const Case cases[] = {
        {"ja-JP", "ja", "ja", "title", "fonts/TanukiMagic.ttf"},
        {"zh-Hans-CN", "en", "ch", "title_ch", cjk},
        {"zh-Hant-TW", "en", "ch", "title_ch", cjk},
        {"ko-KR", "en", "en", "title_ko", cjk},
        {"en-US", "en", "en", "title_en", "fonts/TanukiMagic.ttf"},
        {"fr-FR", "en", "en", "title_en", "fonts/TanukiMagic.ttf"},
    };
    // The Java side's tag must not matter here.
    setJavaTag("ja-JP");
    for (const Case& c : cases) {
        setEngineTag(c.tag);
        EXPECT_EQ(Common::localize("en", "ja"), c.twoLanguages) << c.tag;
        EXPECT_EQ(Common::localize("en", "ja", "ch"), c.threeLanguages) << c.tag;
        EXPECT_EQ(Common::getLocalizeKey("title"), c.key) << c.tag;
        EXPECT_EQ(Common::getUsableFontPath("fonts/TanukiMagic.ttf"), c.font) << c.tag;
    }
}

// Japanese keeps the link unchanged and Korean gets "-ko". The rest get "-en", both kinds of
// Chinese included.
TEST_F(LocalisationTest, LinkSuffixes) {
    struct Case {
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"ja-JP", "https://example.com/app"},    {"en-US", "https://example.com/app-en"},
        {"zh_CN", "https://example.com/app-en"}, {"zh-Hant-TW", "https://example.com/app-en"},
        {"ko-KR", "https://example.com/app-ko"}, {"error", "https://example.com/app-en"},
    };
    for (const Case& c : cases) {
        setJavaTag(c.tag);
        testing_support::LogCapture capture;
        EXPECT_EQ(Common::localizeURL("https://example.com/app"), c.expected) << c.tag;
        EXPECT_TRUE(capture.contains(std::string("リターンするURLは") + c.expected)) << c.tag;
    }
}

// The two kinds of lookup treat an empty text differently. The app name is empty in Japanese, so
// the English one is shown, whereas the empty Japanese "display_hint" is handed back empty. A
// language outside the tables, such as pt-BR, reads the English texts in both.
TEST_F(LocalisationTest, TitleTextsAndSystemMessages) {
    struct Case {
        const char* tag;
        const char* appName;
        const char* hashTag;
        const char* deleteNotice;
        const char* hintButton;
    };
    const Case cases[] = {
        {"ja-JP", "Christmas Escape", "#脱出", "データを削除しますか？", ""},
        {"zh-Hans-CN", "圣诞逃脱", "#逃脱", "删除存档吗？", "显示提示"},
        {"zh-Hant-TW", "聖誕逃脫", "#逃脫", "刪除存檔嗎？", "顯示提示"},
        {"ko-KR", "크리스마스 탈출", "#탈출", "저장 데이터를 삭제할까요?", "힌트 보기"},
        {"en-US", "Christmas Escape", "#escape", "Delete the saved game?", "Show the hint"},
        {"pt-BR", "Christmas Escape", "#escape", "Delete the saved game?", "Show the hint"},
    };
    for (const Case& c : cases) {
        setLanguageTag(c.tag);
        EXPECT_EQ(data().getAppName(), c.appName) << c.tag << ": an empty name falls back to English";
        EXPECT_EQ(data().getHashTag(), c.hashTag) << c.tag;
        EXPECT_EQ(data().getSystemMessage("alert_delete_data"), c.deleteNotice) << c.tag;
        EXPECT_EQ(data().getSystemMessage("display_hint"), c.hintButton)
            << c.tag << ": messages never fall back";
        // An unknown message ID gives an empty text, the same answer as a known message left
        // empty, so a caller cannot tell the two apart.
        EXPECT_EQ(data().getSystemMessage("no_such_message"), "") << c.tag;
    }
}

// No flag is set, so the goal stays at 1 and the language is the one thing that changes between
// cases. Chinese is given here in its underscore form, the test above having used the hyphenated
// one.
TEST_F(LocalisationTest, StoryAndHintTextsInEveryLanguage) {
    struct Case {
        const char* tag;
        const char* hint;
        const char* place;
    };
    const Case cases[] = {
        {"ja-JP", "ランプを見よう。", "ランプ"},
        {"zh_CN", "看看灯。", "灯"},
        {"zh_TW", "看看燈。", "燈"},
        {"ko-KR", "램프를 보세요.", "램프"},
        {"en-US", "Look at the lamp.", "Lamp"},
    };
    for (const Case& c : cases) {
        setLanguageTag(c.tag);
        EXPECT_EQ(data().getHintMessage(0), c.hint) << c.tag;
        EXPECT_EQ(data().getHintTitle(0), c.place) << c.tag;
    }
}
