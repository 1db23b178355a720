/*
 * Exercises the process-wide Device object through its setters and getters: language detection
 * from a tag, stored facts such as DPI, and the recording of opened links. The tests share that
 * one object and the Settings singleton, so the fixture restores both after each test.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "tests/support/LogCapture.h"

using engine::Device;
using engine::LanguageType;

namespace {

class DeviceTest : public ::testing::Test {
protected:
    // Without this, a tag, a DPI or a stored setting would leak into the next test.
    void TearDown() override {
        device().reset();
        engine::Settings::getInstance()->clearForTesting();
    }
    static Device& device() { return *Device::getInstance(); }
};

}  // namespace

TEST_F(DeviceTest, LanguageFollowsThePrimarySubtag) {
    struct Case {
        const char* tag;
        LanguageType expected;
    };
    const Case cases[] = {
        {"en-US", LanguageType::ENGLISH},
        {"en", LanguageType::ENGLISH},
        {"ja-JP", LanguageType::JAPANESE},
        {"JA", LanguageType::JAPANESE},
        {"ja_JP.UTF-8", LanguageType::JAPANESE},
        {"zh-Hans-CN", LanguageType::CHINESE},
        {"zh-Hant-TW", LanguageType::CHINESE},
        {"zh_TW", LanguageType::CHINESE},
        {"ko-KR", LanguageType::KOREAN},
        {"fr-FR", LanguageType::OTHER},
        {"jav", LanguageType::OTHER},
        {"", LanguageType::OTHER},
    };
    // The same object is retagged without a reset between cases, so each tag must fully replace
    // the previous result. "jav" must not match on its first two letters.
    for (const Case& c : cases) {
        device().setLanguageTag(c.tag);
        EXPECT_EQ(device().getCurrentLanguage(), c.expected) << "tag \"" << c.tag << "\"";
        EXPECT_EQ(device().getLanguageTag(), c.tag);
    }
}

TEST_F(DeviceTest, FactsAreSettableAndResettable) {
    device().setDPI(480);
    device().setOSVersion("14");
    engine::Settings::getInstance()->set(Device::kAppVersionKey, "2.3.1");
    EXPECT_EQ(device().getDPI(), 480);
    EXPECT_EQ(device().getOSVersion(), "14");
    EXPECT_EQ(device().getAppVersion(), "2.3.1");
    // The DPI goes from 480 back to 160.
    device().reset();
    EXPECT_EQ(device().getDPI(), 160);
    EXPECT_EQ(device().getLanguageTag(), "en-US");
}

TEST_F(DeviceTest, OpeningALinkLogsItAndOpensNothing) {
    testing_support::LogCapture log;
    EXPECT_TRUE(device().openURL("https://example.com/app?id=1&x=$(rm -rf /)"));
    EXPECT_FALSE(device().openURL(""));
    // The refused empty link leaves no entry, hence one rather than two.
    ASSERT_EQ(device().getOpenedURLs().size(), 1u);
    EXPECT_EQ(device().getOpenedURLs()[0], "https://example.com/app?id=1&x=$(rm -rf /)");
    EXPECT_TRUE(log.contains("openURL: https://example.com/app?id=1"));
    device().clearOpenedURLs();
    EXPECT_TRUE(device().getOpenedURLs().empty());
}
