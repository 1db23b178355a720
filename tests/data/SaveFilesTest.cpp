#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "DataFixture.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Plist.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using data_test::readWithPlistlib;
using engine::Value;
using engine::ValueMap;

namespace {

class SaveFilesTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }
    bool exists(const std::string& path) { return engine::FileUtils::getInstance()->isFileExist(path); }
};

}  // namespace

// Every save file as a real client of the format reads it: root kinds, keys and value types.
TEST_F(SaveFilesTest, LayoutsAsPlistlibReadsThem) {
    setNow(1000);
    data().addNewItem(4);
    data().addNewItem(2);
    data().setEnableFlag(12);
    // Flag 12 does not move the goal away from 1, so the release is filed as "1_0" below.
    data().setReleasedHintIndex(0);
    data().foundMystery();
    data().foundMystery();
    // Passed as a number but stored as text, hence "1" in quotes in the file. The hint, minigame
    // and record values stay integers.
    data().setOtherFlag("StartGame", 1);
    data().record(RecordTypeStart);
    data().record(RecordTypeHint);
    data().recordTitleDatas(ValueMap{{"recordplaycount", Value(1)}, {"recordlastplayversion", Value("3")}});
    // Adds to the title records written just before and does not replace them: all three keys are
    // in the file afterwards.
    data().recordTitleData("recordreview", Value(5));

    struct Case {
        const char* file;
        const char* json;
    };
    const Case cases[] = {
        {"itemData.plist", "[4, 2]"},
        {"flagData.plist", R"({"12": true})"},
        {"releasedHintData.plist", R"({"1_0": 1})"},
        {"minigameData.plist", R"({"count": 2})"},
        {"otherFlagData.plist", R"({"StartGame": "1"})"},
        {"recordData.plist", R"({"recorddate": 1000, "recordhint": 1, "recordtime": 0})"},
        {"titleRecordData.plist",
         R"({"recordlastplayversion": "3", "recordplaycount": 1, "recordreview": 5})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readWithPlistlib(savePath(c.file)), c.json) << c.file;
}

// No folder exists at first, not even the "Titles" level. The first save makes the whole chain
// down to dataDir(), and the second finds it there.
TEST_F(SaveFilesTest, SaveFolderIsMadeWithItsParentsOnFirstSave) {
    EXPECT_FALSE(engine::FileUtils::getInstance()->isDirectoryExist(writable_ + "Titles"));
    testing_support::LogCapture capture;
    data().setOtherFlag("a", 1);
    data().setOtherFlag("b", 2);
    EXPECT_TRUE(engine::FileUtils::getInstance()->isDirectoryExist(dataDir()));
    EXPECT_EQ(capture.count("ディレクトリの存在確認Dir1"), 1) << "the second save creates nothing";
}

// A save file that exists but cannot be read is kept aside, byte for byte, before it reads as
// empty; the next save then writes a fresh file without destroying it.
TEST_F(SaveFilesTest, UnreadableSaveFileIsMovedAsideAndNotOverwritten) {
    // A well-formed file of 127 bytes. The half-way cut keeps the first 63, which end inside the
    // opening dict tag.
    const std::string valid =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>12</key><true/>\n<key>13</key><true/>\n</dict>\n</plist>\n";
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"garbage", "flagData.plist", "\x01\x02 not a property list"},
        {"cut off half-way", "flagData.plist", valid.substr(0, valid.size() / 2)},
        {"an array where a dictionary belongs", "otherFlagData.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>1</string></array></plist>"},
        {"a dictionary where the item array belongs", "itemData.plist",
         "<?xml version=\"1.0\"?><plist "
         "version=\"1.0\"><dict><key>1</key><integer>3</integer></dict></plist>"},
        {"empty file", "recordData.plist", ""},
    };
    for (const Case& c : cases) {
        // Deletes the save files written at the end of the previous case, so that the load meets
        // just the one damaged file planted here.
        data().resetAllData(true);
        const std::string path = savePath(c.file);
        writeText(path, c.bytes);
        testing_support::LogCapture capture;
        data().loadAllData();
        EXPECT_TRUE(data().getItems().empty()) << c.name;
        EXPECT_FALSE(data().getEnableFlagWithFlagID(12)) << c.name;
        // The file is moved and not copied: the original path is free afterwards and the next save
        // starts afresh there.
        EXPECT_FALSE(exists(path)) << c.name;
        EXPECT_EQ(readText(path + ".corrupt"), c.bytes) << c.name;
        EXPECT_TRUE(capture.contains("読み込めないセーブデータを" + path + ".corrupt")) << c.name;

        // New progress is saved beside the kept copy.
        data().addNewItem(1);
        // Together with the item above, these calls write all four files named in the cases, so
        // whichever one was damaged is written again.
        data().setEnableFlag(1);
        data().setOtherFlag("x", 1);
        data().record(RecordTypeHint);
        EXPECT_EQ(readText(path + ".corrupt"), c.bytes) << c.name;
        // Searching from position 0 only tests the beginning, so this requires that the answer
        // does not start with "ERROR".
        EXPECT_NE(readWithPlistlib(path).rfind("ERROR", 0), 0u) << c.name;
    }
}

// Title records are not part of loadAllData here; asking for one reads the file and moves it
// aside. The 4 in the damaged text is not salvaged, and the new file holds only the count recorded
// afterwards.
TEST_F(SaveFilesTest, UnreadableTitleRecordsAreKeptAside) {
    const std::string path = savePath("titleRecordData.plist");
    writeText(path, "<plist><dict><key>recordplaycount</key><integer>4");
    EXPECT_TRUE(data().getPlayTitleRecordData("recordplaycount").isNull());
    EXPECT_EQ(readText(path + ".corrupt"), "<plist><dict><key>recordplaycount</key><integer>4");
    data().recordTitleData("recordplaycount", Value(1));
    EXPECT_EQ(readWithPlistlib(path), R"({"recordplaycount": 1})");
}

TEST_F(SaveFilesTest, WrongValueTypesDoNotCrashAndLogTheSkippedItems) {
    writeText(savePath("itemData.plist"),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>3</integer><dict/>"
              "<string>5</string><true/><string>seven</string><string></string><string> -6</string>"
              "</array></plist>");
    writeText(savePath("flagData.plist"),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>2</key><string>yes</string>"
              "<key>3</key><integer>0</integer><key>4</key><dict/></dict></plist>");
    writeText(savePath("recordData.plist"),
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>recordtime</key><string>40</string>"
              "<key>recorddate</key><array/></dict></plist>");
    testing_support::LogCapture capture;
    data().loadAllData();
    // The integer 3 and the texts "5" and " -6" can be read as numbers. The dictionary, the
    // boolean, "seven" and the empty text cannot, which makes the four skipped entries counted
    // below.
    EXPECT_EQ(data().getItems(), (std::vector<int>{3, 5, -6}));
    EXPECT_EQ(capture.count("アイテムデータに数値でない要素があるので読み飛ばします。"), 4);
    // The text "yes" counts as set, while the number 0 and a dictionary count as unset.
    EXPECT_TRUE(data().getEnableFlagWithFlagID(2));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(3));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(4));
    // The saved start time is an array and so counts as no start at all. Stopping at 500 therefore
    // adds nothing, and the 40 seconds, stored as text, remain.
    setNow(500);
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt(), 40);
}

TEST_F(SaveFilesTest, FailedWriteLogsOpsAndKeepsTheStateInMemory) {
    // A folder standing where the file belongs makes every write of it fail.
    std::filesystem::create_directories(savePath("itemData.plist"));
    testing_support::LogCapture capture;
    data().addNewItem(7);
    EXPECT_TRUE(capture.contains("Ops!"));
    // The line reporting success is left out when the write fails, so the log does not claim a
    // save that never happened.
    EXPECT_FALSE(capture.contains("アイテムのデータを"));
    EXPECT_EQ(data().getItems(), (std::vector<int>{7}));
    std::filesystem::remove(savePath("itemData.plist"));
    data().addNewItem(8);
    EXPECT_EQ(readWithPlistlib(savePath("itemData.plist")), "[7, 8]")
        << "the next change writes the whole file";
}

// A start stores the time in "recorddate", and a stop adds the time since then to "recordtime" and
// sets the date back to 0, which marks the clock as stopped. From 1000 to 1060 that gives 60, and
// the stop at 2000 finds no running clock.
TEST_F(SaveFilesTest, PlayTimeAcrossStopsAndARestart) {
    setNow(1000);
    data().record(RecordTypeStart);
    EXPECT_EQ(readWithPlistlib(savePath("recordData.plist")), R"({"recorddate": 1000, "recordtime": 0})");
    setNow(1060);
    data().record(RecordTypeStop);
    EXPECT_EQ(readWithPlistlib(savePath("recordData.plist")), R"({"recorddate": 0, "recordtime": 60})");
    setNow(2000);
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt(), 60) << "a stop while stopped adds nothing";

    // Played again from 3000; the process dies at some point and the game restarts at 3100.
    setNow(3000);
    data().record(RecordTypeStart);
    // Stands in for the process dying: memory is gone, but the file still holds 60 seconds and the
    // start time 3000.
    data().resetAllData(false);
    EXPECT_TRUE(data().getRecordData(RecordTypeStart).isNull());
    data().loadAllData();
    setNow(3100);
    // Starting while a start time is still stored first adds the time since it: 60 + (3100 - 3000)
    // = 160. The clock then runs on from 3100, so the stop at 3130 makes 190.
    data().record(RecordTypeStart);
    EXPECT_EQ(data().getRecordData(RecordTypeStart).asInt(), 160);
    setNow(3130);
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt(), 190);
}

// A clock set back from 5000 to 4000 would give -1000 seconds, but the total stays at 0.
TEST_F(SaveFilesTest, PlayTimeNeverDropsBelowZeroAndOutlives2038) {
    setNow(5000);
    data().record(RecordTypeStart);
    setNow(4000);  // the clock was set back
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt(), 0);

    // Far above 2147483647, the most a 32-bit time can hold, so the stored date must be a 64-bit
    // number to survive the save and the reload. The second start adds 90 and moves the date on;
    // the stop at 100 adds the remaining 10.
    const int64_t in2100 = 4102444800;  // 2100-01-01 UTC
    setNow(in2100);
    data().record(RecordTypeStart);
    setNow(in2100 + 90);
    data().record(RecordTypeStart);
    EXPECT_EQ(readWithPlistlib(savePath("recordData.plist")),
              R"({"recorddate": 4102444890, "recordtime": 90})");
    data().resetAllData(false);
    data().loadAllData();
    setNow(in2100 + 100);
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt64(), 100);
}

// Records and counts at the end of their range, as a damaged file may hold them, stay there.
TEST_F(SaveFilesTest, CountsAndTimesAtTheirBoundsDoNotWrapRound) {
    writeText(
        savePath("recordData.plist"),
        engine::Plist::serialize(Value(ValueMap{{"recordtime", Value(static_cast<long long>(INT64_MAX))},
                                                {"recorddate", Value(1000)},
                                                {"recordhint", Value(INT32_MAX)}})));
    writeText(savePath("minigameData.plist"),
              engine::Plist::serialize(Value(ValueMap{{"count", Value(INT32_MAX)}})));
    data().loadAllData();
    // The clock was started at 1000, so 1000 more seconds are due on a total already at the
    // largest 64-bit value. It must stay there and not turn negative. The hint and mystery counts
    // meet the same limit at the largest 32-bit value.
    setNow(2000);
    data().record(RecordTypeStart);
    EXPECT_EQ(data().getRecordData(RecordTypeStart).asInt64(), INT64_MAX) << "no play time lost";
    data().record(RecordTypeHint);
    EXPECT_EQ(data().getRecordData(RecordTypeHint).asInt(), INT32_MAX);
    data().foundMystery();
    EXPECT_EQ(data().getFoundMysteryCount(), INT32_MAX);

    // A start time far in the future, with the clock before 1970.
    writeText(savePath("recordData.plist"),
              engine::Plist::serialize(Value(ValueMap{
                  {"recordtime", Value(5)}, {"recorddate", Value(static_cast<long long>(INT64_MAX))}})));
    // Clears memory without deleting files, so the load picks up the file just planted.
    data().resetAllData(false);
    data().loadAllData();
    // Even the subtraction leaves the 64-bit range here: -10 minus INT64_MAX is 9 below the
    // smallest value. The result must still be a total of 0 and not a huge positive time.
    setNow(-10);
    data().record(RecordTypeStop);
    EXPECT_EQ(data().getRecordData(RecordTypeStop).asInt64(), 0);
}

// The hint record is null until the first hint is taken, then counts each call. Asking for a
// record type outside the known ones logs its number and throws, where unknown flags and messages
// merely give an empty answer.
TEST_F(SaveFilesTest, HintCountAndRecordTypes) {
    EXPECT_TRUE(data().getRecordData(RecordTypeHint).isNull());
    for (int i = 0; i < 3; ++i)
        data().record(RecordTypeHint);
    EXPECT_EQ(data().getRecordData(RecordTypeHint).asInt(), 3);
    testing_support::LogCapture capture;
    EXPECT_THROW(data().getRecordData(static_cast<RecordType>(5)), std::runtime_error);
    EXPECT_TRUE(capture.contains("引数が意図していないタイプ。要確認5"));
}

// A catalogue name that is not a safe folder name never reaches a path: nothing is written,
// read or removed outside the writable folder, and the saves fail as a write failure does.
TEST_F(SaveFilesTest, UnsafeTitleKeyWritesNothing) {
    EscapeDataManager::getInstance()->setPlayTitleNum(3);  // "../escape"
    testing_support::LogCapture capture;
    data().addNewItem(1);
    data().setEnableFlag(1);
    // The reset with deletion belongs to the check, because removing files builds the same paths
    // as writing them.
    data().resetAllData(true);
    // The choice of title is held in a singleton, so it is put back to 0 before the results are
    // checked.
    EscapeDataManager::getInstance()->setPlayTitleNum(0);
    EXPECT_TRUE(capture.contains("Ops!"));
    EXPECT_TRUE(capture.contains("タイトルキー[../escape]はフォルダ名に使えないため"));
    // The writable path ends in a slash, so the first parent_path only drops that slash and the
    // second goes up to the folder around it.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(writable_).parent_path().parent_path() / "Escape"));
    EXPECT_FALSE(std::filesystem::exists(writable_ + "Titles"));
}

// Writes killed before their rename leave temporaries beside the saves. Starting a game, new or
// continued, sweeps the whole save folder, the title records' included; names that only look
// alike and a write still holding its lock stay.
TEST_F(SaveFilesTest, StartingAGameSweepsWhatKilledSavesLeftInTheSaveFolder) {
    const char* saves[] = {"itemData.plist",       "flagData.plist",      "releasedHintData.plist",
                           "minigameData.plist",   "otherFlagData.plist", "recordData.plist",
                           "titleRecordData.plist"};
    struct Road {
        const char* name;
        void (*start)(DataManager&);
    };
    const Road roads[] = {
        {"CONTINUE", [](DataManager& play) { play.loadAllData(); }},
        {"START", [](DataManager& play) { play.resetAllData(true); }},
    };
    for (const Road& road : roads) {
        std::filesystem::remove_all(dataDir());
        for (const char* save : saves)
            writeText(dataDir() + "." + save + ".tmp-Kil1ed", "half a save");
        const std::vector<std::string> kept = {
            dataDir() + ".flagData.plist.tmp-Kil1e", dataDir() + ".flagData.plist.tmp-Kil-ed",
            dataDir() + "flagData.plist.tmp-Kil1ed", dataDir() + "..tmp-Kil1ed",
            dataDir() + ".itemData.plist.tmp-Busy12"};
        for (const std::string& path : kept)
            writeText(path, "not ours to remove");
        const int busy = ::open(kept.back().c_str(), O_RDONLY);
        ASSERT_EQ(::flock(busy, LOCK_EX), 0);

        testing_support::LogCapture capture;
        road.start(data());
        ::close(busy);
        for (const char* save : saves)
            EXPECT_FALSE(exists(dataDir() + "." + save + ".tmp-Kil1ed")) << road.name << " " << save;
        for (const std::string& path : kept)
            EXPECT_TRUE(exists(path)) << road.name << " " << path;
        EXPECT_EQ(capture.count("left by a write that did not finish"), 7) << road.name;
    }
}
