/*
 * Checks how the settings store resolves a key through its layers, how it treats unusable files,
 * and whether the shipped settings file is complete. The tests share the one Settings instance,
 * which is cleared after each of them, and the first two write their own property lists into a
 * folder. The last loads the shipped file and looks up the keys the bridges declare, so a missing
 * identifier shows up here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "AdConstants.h"
#include "BannerBridge.h"
#include "Common.h"
#include "FireBaseBridge.h"
#include "NativeBridge.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UniqueFolder.h"

using engine::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // The instance outlives the test. The clear drops loaded and set values but keeps registered
    // defaults, so a default's key should not be reused carelessly by another test.
    void TearDown() override { Settings::getInstance()->clearForTesting(); }
    std::string writeFile(const std::string& name, const std::string& text) {
        const std::string path = folder_.file(name);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is handed to the loader.
        std::ofstream(path) << text;
        return path;
    }

    testing_support::UniqueFolder folder_{"escape-settings"};
};

// Wraps the entries in a dict, the root that loading accepts; an array root is refused.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>\n";
}

}  // namespace

TEST_F(SettingsTest, SetBeatsFileBeatsDefault) {
    Settings* settings = Settings::getInstance();
    settings->registerDefault("layered", "default");
    settings->registerDefault("onlyDefault", "d");
    EXPECT_EQ(settings->getString("layered"), "default");
    ASSERT_TRUE(settings->loadFromFile(writeFile(
        "layers.plist",
        plist("<key>layered</key><string>file</string><key>number</key><integer>42</integer>"
              "<key>flag</key><true/><key>list</key><array/><key>text</key><string>脱出😀</string>"))));
    EXPECT_EQ(settings->getString("layered"), "file");
    EXPECT_EQ(settings->getString("onlyDefault"), "d");
    // Values come back as text whatever their type in the file. An array has no text form and
    // reads as empty, just like an unknown key.
    EXPECT_EQ(settings->getString("number"), "42");
    EXPECT_EQ(settings->getString("flag"), "true");
    EXPECT_EQ(settings->getString("list"), "") << "a list is not a text";
    EXPECT_EQ(settings->getString("text"), "脱出😀");
    EXPECT_EQ(settings->getString("unknown"), "");
    settings->set("layered", "set");
    EXPECT_EQ(settings->getString("layered"), "set");
    // Removes the set value and the file value together, so the lookup falls through to the
    // default.
    settings->clearForTesting();
    EXPECT_EQ(settings->getString("layered"), "default");
}

TEST_F(SettingsTest, BadFilesLogAndKeepWhatWasLoaded) {
    Settings* settings = Settings::getInstance();
    ASSERT_TRUE(
        settings->loadFromFile(writeFile("good.plist", plist("<key>kept</key><string>yes</string>"))));
    struct Case {
        const char* name;
        std::string path;
    };
    // The rows fail at different stages: no file to open, XML that ends too early, and a readable
    // list with the wrong root.
    const Case cases[] = {
        {"missing", folder_.file("no-such-settings.plist")},
        {"not a plist", writeFile("broken.plist", "<plist><dict><key>x</key>")},
        {"array root", writeFile("array.plist", "<?xml version=\"1.0\"?><plist><array/></plist>")},
    };
    for (const Case& c : cases) {
        // A new capture for each row makes every bad file log its own message.
        testing_support::LogCapture log;
        EXPECT_FALSE(settings->loadFromFile(c.path)) << c.name;
        EXPECT_TRUE(log.contains("Settings: ")) << c.name;
        EXPECT_EQ(settings->getString("kept"), "yes") << c.name;
    }
}

TEST_F(SettingsTest, TheShippedFileHoldsEveryIdentifierTheBridgesRead) {
    Settings* settings = Settings::getInstance();
    ASSERT_TRUE(settings->loadFromFile(ESCAPE_SETTINGS_FILE));
    const char* keys[] = {
        AdConstants::kFirstPanelUnitKey,         AdConstants::kSecondPanelUnitKey,
        AdConstants::kMenuPanelUnitKey,          AdConstants::kTopBannerUnitKey,
        AdConstants::kBottomBannerUnitKey,       AdConstants::kMainInterstitialUnitKey,
        AdConstants::kSecondInterstitialUnitKey, AdConstants::kNativeMovieAppIdKey,
        BannerBridge::kApplicationIdKey,         FireBaseBridge::kStorageBucketKey,
        NativeBridge::kLineLinkFormatKey,        Common::kStoreAddressKey,
        Common::kPackageIdentifierKey,           engine::Device::kAppVersionKey,
    };
    // A missing key and an empty entry both read as an empty string, so one check catches both.
    for (const char* key : keys)
        EXPECT_FALSE(settings->getString(key).empty()) << key;
    // The panel and native-movie identifiers of the ad account are 24 lower-case hex digits.
    for (const char* key : {AdConstants::kFirstPanelUnitKey, AdConstants::kSecondPanelUnitKey,
                            AdConstants::kMenuPanelUnitKey, AdConstants::kNativeMovieAppIdKey}) {
        const std::string value = settings->getString(key);
        EXPECT_EQ(value.size(), 24u) << key;
        EXPECT_EQ(value.find_first_not_of("0123456789abcdef"), std::string::npos) << key << ": " << value;
    }
    EXPECT_EQ(settings->getString(FireBaseBridge::kStorageBucketKey).rfind("gs://", 0), 0u);
}
