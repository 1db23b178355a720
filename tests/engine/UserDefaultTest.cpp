/*
 * Checks a key-value store kept in one property-list file: defaults, conversion between kinds,
 * values that outlive a reload, and files that cannot be read or written. The store is a single
 * shared instance, so the tests call reloadForTesting to make it forget its memory and read the
 * file again, as a restart would. The file's place follows the writable folder, so a folder must
 * be set before the reload that is to use it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/TemporaryFolder.h"
#include "tests/support/LogCapture.h"

using engine::FileUtils;
using engine::PlistStatus;
using engine::UserDefault;
using engine::Value;
using testing_support::LogCapture;
using testing_support::TemporaryFolder;

namespace {

// Each test gets its own writable folder and a store that has read nothing yet.
class UserDefaultTest : public ::testing::Test {
protected:
    // The folder is a member and so exists before SetUp runs; the reload then looks in it and not
    // in an earlier test's folder.
    void SetUp() override { store().reloadForTesting(); }
    void TearDown() override {
        // Removing the folder first puts the previous writable path back. Reloading before that
        // would read this test's values again.
        folder_.reset();
        store().reloadForTesting();
    }
    static UserDefault& store() { return *UserDefault::getInstance(); }
    const TemporaryFolder& folder() const { return *folder_; }

private:
    // Held by pointer so that TearDown can end its life before the last reload.
    std::unique_ptr<TemporaryFolder> folder_ = std::make_unique<TemporaryFolder>();
};

}  // namespace

TEST_F(UserDefaultTest, AbsentKeysAnswerTheDefault) {
    EXPECT_FALSE(store().getBoolForKey("StopBGM"));
    EXPECT_TRUE(store().getBoolForKey("StopBGM", true));
    EXPECT_EQ(store().getIntegerForKey("count", 7), 7);
    EXPECT_EQ(store().getStringForKey("name", "none"), "none");
    EXPECT_FALSE(std::filesystem::exists(store().getFilePath())) << "reading writes nothing";
}

TEST_F(UserDefaultTest, ValuesSurviveARestart) {
    store().setBoolForKey("StopSE", true);
    store().setBoolForKey("Review", false);
    store().setIntegerForKey("count", -12);
    // The angle brackets must be escaped in XML, and the characters between them are not ASCII.
    store().setStringForKey("name", "<\u540D\u524D>");
    store().reloadForTesting();
    EXPECT_TRUE(store().getBoolForKey("StopSE"));
    EXPECT_FALSE(store().getBoolForKey("Review", true)) << "a stored false is not absent";
    EXPECT_EQ(store().getIntegerForKey("count"), -12);
    EXPECT_EQ(store().getStringForKey("name"), "<\u540D\u524D>");

    store().deleteValueForKey("StopSE");
    store().reloadForTesting();
    EXPECT_TRUE(store().getBoolForKey("StopSE", true));
}

TEST_F(UserDefaultTest, TheStoreIsAPlistInTheWritableFolder) {
    store().setBoolForKey("ShowTapImage", true);
    EXPECT_EQ(store().getFilePath(), folder().file("UserDefault.xml"));
    // Read without the store, to show that the file holds a real boolean and not a text.
    const engine::PlistReadResult read = FileUtils::getInstance()->readPlist(store().getFilePath());
    ASSERT_EQ(read.status, PlistStatus::Ok);
    EXPECT_EQ(read.value["ShowTapImage"], Value(true));
}

TEST_F(UserDefaultTest, ValuesOfAnotherKindConvert) {
    struct Case {
        const char* stored;
        bool asBool;
        int asInteger;
        const char* asString;
    };
    // Text converts by its leading number, so "12abc" gives 12, while the text "false" counts as
    // false although it is not empty.
    const Case cases[] = {
        {"<true/>", true, 1, "true"},
        {"<integer>0</integer>", false, 0, "0"},
        {"<integer>5</integer>", true, 5, "5"},
        {"<string>12abc</string>", true, 12, "12abc"},
        {"<string>false</string>", false, 0, "false"},
    };
    for (const Case& c : cases) {
        folder().put("UserDefault.xml",
                     std::string("<plist><dict><key>k</key>") + c.stored + "</dict></plist>");
        // The file was written behind the store's back, so only a reload makes the store see it.
        store().reloadForTesting();
        EXPECT_EQ(store().getBoolForKey("k"), c.asBool) << c.stored;
        EXPECT_EQ(store().getIntegerForKey("k"), c.asInteger) << c.stored;
        EXPECT_EQ(store().getStringForKey("k"), c.asString) << c.stored;
    }
}

TEST_F(UserDefaultTest, AnUnreadableStoreIsKeptAsideNotOverwritten) {
    // Breaks off in the middle of a tag, so it cannot be parsed.
    const std::string broken = "<plist><dict><key>StopBGM</key><tr";
    folder().put("UserDefault.xml", broken);
    LogCapture log;
    store().reloadForTesting();
    EXPECT_FALSE(store().getBoolForKey("StopBGM"));
    EXPECT_TRUE(log.contains("UserDefault: unreadable store moved to"));
    EXPECT_EQ(TemporaryFolder::read(folder().file("UserDefault.xml.corrupt")), broken);

    // The next save must start a new file and leave the copy set aside as it was.
    store().setBoolForKey("StopSE", true);
    EXPECT_EQ(TemporaryFolder::read(folder().file("UserDefault.xml.corrupt")), broken);
    store().reloadForTesting();
    EXPECT_TRUE(store().getBoolForKey("StopSE"));
}

TEST_F(UserDefaultTest, AMissingWritableFolderIsCreatedOnTheFirstWrite) {
    // Neither "not" nor "yet" exists, so both levels must be created. The path is given without
    // its final slash, yet the file must land inside the folder.
    FileUtils::getInstance()->setWritablePath(folder().file("not/yet"));
    store().reloadForTesting();
    store().setBoolForKey("StopBGM", true);
    store().reloadForTesting();
    EXPECT_TRUE(store().getBoolForKey("StopBGM"));
    EXPECT_TRUE(std::filesystem::exists(folder().file("not/yet/UserDefault.xml")));
}

TEST_F(UserDefaultTest, AFailedSaveIsReportedAndTheValueStaysInMemory) {
    // A folder where the store's file belongs makes every save fail.
    std::filesystem::create_directory(store().getFilePath());
    LogCapture log;
    store().setBoolForKey("StopSE", true);
    EXPECT_TRUE(log.contains("UserDefault: cannot save"));
    // The setter has already tried to save and logged the failure; flush tries again and returns
    // it.
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().getBoolForKey("StopSE"));
    // A failed save must not remove or replace what stands in the file's place.
    EXPECT_TRUE(std::filesystem::is_directory(store().getFilePath()));
}
