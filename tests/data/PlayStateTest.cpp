#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "DataManager.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using data_test::readWithPlistlib;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Records the custom events of the play state, and what the save files held when each came.
class EventLog {
public:
    // The listeners hold a pointer to this object, so no event may reach them once it is gone.
    // Loops that build one log per turn therefore remove all listeners before the turn ends, which
    // also keeps an old log from recording the next turn.
    EventLog(const std::string& itemsPath) : itemsPath_(itemsPath) {
        engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        for (const char* name : {"reloadItems", "willChangeBack", "foundMystery"}) {
            // The name is captured by value. It points to a string literal, which lives as long as
            // the program, so it stays valid for as long as the listener does.
            dispatcher->addCustomEventListener(name, [this, name](engine::EventCustom* event) {
                std::string entry = name;
                if (entry == "willChangeBack") {
                    // The event carries the replace type as a Value; without one, -1 is noted. The
                    // current view is added after it, so "3:7" means type 3 with view 7 already in
                    // place.
                    const auto* type = static_cast<const Value*>(event->getUserData());
                    entry += ":" + std::to_string(type ? type->asInt() : -1) + ":" +
                             std::to_string(DataManager::sharedManager()->getNowBack());
                }
                // Reads the file at the moment of the event, so the entry shows what had been
                // saved by then rather than what is in memory.
                if (entry == "reloadItems")
                    entry += ":" + readWithPlistlib(itemsPath_);
                events.push_back(entry);
            });
        }
    }
    std::vector<std::string> events;

private:
    std::string itemsPath_;
};

class PlayStateTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }
};

}  // namespace

// Three calls give two events, because the second request for item 3 is refused. Items keep the
// order in which they were added and are not sorted by ID.
TEST_F(PlayStateTest, AddingAnItemSavesThenAnnounces) {
    EventLog log(savePath("itemData.plist"));
    data().addNewItem(3);
    data().addNewItem(3);
    data().addNewItem(1);
    EXPECT_EQ(data().getItems(), (std::vector<int>{3, 1}));
    // The listener already reads the new file: the write comes before the event.
    EXPECT_EQ(log.events, (std::vector<std::string>{"reloadItems:[3]", "reloadItems:[3, 1]"}));
    EXPECT_EQ(readWithPlistlib(savePath("itemData.plist")), "[3, 1]");
    EXPECT_TRUE(data().findItemWithItemID(1));
    EXPECT_FALSE(data().findItemWithItemID(2));
}

TEST_F(PlayStateTest, HeldItemIsRefusedWithItsLogLine) {
    data().addNewItem(3);
    // Begins after the first add, whose own save line would otherwise be counted. The duplicate is
    // turned away before any saving starts.
    testing_support::LogCapture capture;
    data().addNewItem(3);
    EXPECT_EQ(capture.count("すでに持ってるあいてむです"), 1);
    EXPECT_EQ(capture.count("アイテム情報をこれから保存します["), 0);
}

// In the first case 1, 2, 3 becomes 1, 9, 3. Item 4 is one that survives being combined, so 1, 4,
// 3 becomes 1, 4, 3, 9. When the old item is not held, the new one is not added either, yet the
// unchanged list is still saved and announced once.
TEST_F(PlayStateTest, ChangingItems) {
    struct Case {
        const char* name;
        int oldID;
        int newID;
        std::vector<int> expected;
        int events;
    };
    const Case cases[] = {
        {"the new item takes the old one's place", 2, 9, {1, 9, 3}, 1},
        {"an item kept on combining stays and the new one is added", 4, 9, {1, 4, 3, 9}, 1},
        {"an old item not held still saves and announces", 7, 9, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        data().resetAllData(true);
        data().addNewItem(1);
        // The second case needs item 4 in the middle. The other two use item 2, so that 7 really
        // is absent in the third.
        data().addNewItem(c.oldID == 4 ? 4 : 2);
        data().addNewItem(3);
        data().removeItemWithID(8);  // not held: nothing
        // Gone before the change, so that only the change's own save can bring it back.
        std::filesystem::remove(savePath("itemData.plist"));
        // Created after the items are in place, so that the events of the set-up do not count.
        EventLog log(savePath("itemData.plist"));
        data().changeItemWithIDs(c.oldID, c.newID);
        EXPECT_EQ(data().getItems(), c.expected) << c.name;
        // Stops the test on a wrong count, since the next line reads the last event and needs at
        // least one.
        ASSERT_EQ(static_cast<int>(log.events.size()), c.events) << c.name;
        EXPECT_NE(log.events.back().find("reloadItems"), std::string::npos) << c.name;
        // Built as Values and compared with the array read back from disk, so the order of the
        // items matters as well as the items themselves.
        Value expectedFile{ValueVector{}};
        for (int id : c.expected)
            expectedFile.mutableVector().emplace_back(id);
        EXPECT_EQ(engine::FileUtils::getInstance()->getValueVectorFromFile(savePath("itemData.plist")),
                  expectedFile.asValueVector())
            << c.name;
        // The log is destroyed at the end of this turn, and its listeners must not outlive it.
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    }
}

// Removing another item leaves the selection alone. Removing the selected one sets it back to 0,
// which stands for no selection, so the selection cannot name an item that is no longer held.
TEST_F(PlayStateTest, RemovingTheSelectedItemClearsTheSelection) {
    for (int id : {1, 2, 3})
        data().addNewItem(id);
    data().setSelectedItemID(2);
    data().removeItemWithID(3);
    EXPECT_EQ(data().getSelectedItemID(), 2);
    data().removeItemWithID(2);
    EXPECT_EQ(data().getSelectedItemID(), 0);
    EXPECT_EQ(readWithPlistlib(savePath("itemData.plist")), "[1]");

    EventLog log(savePath("itemData.plist"));
    // Removing an item that is not held changes nothing, so nothing is announced.
    data().removeItemWithID(42);
    EXPECT_TRUE(log.events.empty());
}

TEST_F(PlayStateTest, SeparatingAnnouncesOnceMoreAtTheEnd) {
    data().addNewItem(3);
    EventLog log(savePath("itemData.plist"));
    // Taking out 3 announces an empty list, adding 1 and then the text "2" announces one list
    // each, and the second 1 is refused without an event. The fourth event is the closing one and
    // repeats the final list.
    data().separateItemWithIDs(3, {Value(1), Value("2"), Value(1)});
    EXPECT_EQ(data().getItems(), (std::vector<int>{1, 2}));
    EXPECT_EQ(log.events, (std::vector<std::string>{"reloadItems:[]", "reloadItems:[1]", "reloadItems:[1, 2]",
                                                    "reloadItems:[1, 2]"}));
}

namespace {

// The lines of the last flag listing in the log, "ID:value" each.
std::vector<std::string> lastFlagListing(const testing_support::LogCapture& capture) {
    const std::vector<std::string> lines = capture.lines();
    std::vector<std::string> listing;
    // Goes backwards from the newest line to the nearest heading, so listings from earlier saves
    // are left out.
    for (auto line = lines.rbegin(); line != lines.rend() && *line != "フラグ出力"; ++line) {
        // Listing lines have a colon but neither a bracket nor a slash, which keeps out the log
        // lines that quote a file path.
        if (line->find(':') != std::string::npos && line->find("[") == std::string::npos &&
            line->find("/") == std::string::npos)
            listing.insert(listing.begin(), *line);
    }
    // The lines were met in reverse but put in at the front, so they come out in the order they
    // were logged.
    return listing;
}

}  // namespace

TEST_F(PlayStateTest, PuzzleFlags) {
    testing_support::LogCapture capture;
    data().setEnableFlag(12);
    data().setEnableFlag(5);
    // Flag 0 is accepted and saved under the key "0", but the check below still answers false,
    // because IDs below 1 never count as set.
    data().setEnableFlag(0);
    EXPECT_TRUE(data().getEnableFlagWithFlagID(12));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(0)) << "IDs below 1 are never set";
    EXPECT_FALSE(data().getEnableFlagWithFlagID(-3));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(6));
    EXPECT_FALSE(data().getEnableFlagWithFlagIDs({Value(7), Value(8)}));
    // Setting a flag again writes the file once more, this time after all the questions above. Had
    // asking about 6, 7 or 8 created keys, they would show up in it.
    data().setEnableFlag(12);
    // The file holds exactly the set flags, the key "0" among them; asking added nothing.
    EXPECT_EQ(readWithPlistlib(savePath("flagData.plist")), R"({"0": true, "12": true, "5": true})");
    // The last listing is in numeric order of the keys.
    EXPECT_EQ(lastFlagListing(capture), (std::vector<std::string>{"0:1", "5:1", "12:1"}));
}

// The keys are sorted by the number read from their text, and it is that number that is listed.
// "010" gives 10, "02" gives 2, "x" gives 0 and "-5" gives -5, so these come out as -5, 0, 2, 3,
// 9, 10, 100 once flag 3 is added. "3000000000" does not fit an int and is listed as 2147483647.
TEST_F(PlayStateTest, TheFlagListingIsInNumericOrderWhateverTheKeys) {
    struct Case {
        const char* name;
        std::vector<const char*> storedKeys;
        std::vector<std::string> listing;  // after flag 3 is set
    };
    const Case cases[] = {
        {"plain decimals of many lengths",
         {"100", "20", "1000", "4", "21", "9"},
         {"3:1", "4:1", "9:1", "20:1", "21:1", "100:1", "1000:1"}},
        {"a leading zero, a sign and a word among them",
         {"010", "9", "x", "-5", "100", "02"},
         {"-5:1", "0:1", "2:1", "3:1", "9:1", "10:1", "100:1"}},
        {"a number past an int, listed at the int's bound",
         {"3000000000", "12", "999999999"},
         {"3:1", "12:1", "999999999:1", "2147483647:1"}},
    };
    for (const Case& c : cases) {
        ValueMap stored;
        for (const char* key : c.storedKeys)
            stored[key] = Value(true);
        // Nothing has been saved through the manager yet, so the folder has to be made before the
        // file can be written directly.
        std::filesystem::create_directories(std::filesystem::path(savePath("flagData.plist")).parent_path());
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(stored, savePath("flagData.plist")));
        // Replaces the flags in memory with those of the file, so each case starts from its own
        // keys without those of the case before.
        data().loadFlagData();
        testing_support::LogCapture capture;
        data().setEnableFlag(3);
        EXPECT_EQ(lastFlagListing(capture), c.listing) << c.name;
    }
}

// A flag file written by another hand may hold values other than true: each line gives the value
// read as an int, as the getters read it.
TEST_F(PlayStateTest, TheFlagListingGivesEachFlagsValueReadAsAnInt) {
    const ValueMap stored{{"1", Value(false)},      {"2", Value(5)},    {"3", Value("7")},
                          {"4", Value("x")},        {"5", Value(2.9)},  {"6", Value(-2)},
                          {"7", Value(ValueMap{})}, {"8", Value(true)}, {"10", Value("12abc")}};
    std::filesystem::create_directories(std::filesystem::path(savePath("flagData.plist")).parent_path());
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeToFile(stored, savePath("flagData.plist")));
    data().loadFlagData();
    testing_support::LogCapture capture;
    data().setEnableFlag(9);
    EXPECT_EQ(lastFlagListing(capture), (std::vector<std::string>{"1:0", "2:5", "3:7", "4:0", "5:2", "6:-2",
                                                                  "7:0", "8:1", "9:1", "10:12"}));
}

// A list passes when each of its flags is set, so an empty list passes too. In the last case 6 is
// unset, and the search ends there: 8 is unset as well, but only one line is logged.
TEST_F(PlayStateTest, FlagListsStopAtTheFirstUnsetFlag) {
    data().setEnableFlag(5);
    data().setEnableFlag(7);
    struct Case {
        const char* name;
        ValueVector flags;
        bool expected;
        int missingLogs;
    };
    const Case cases[] = {
        {"empty list", {}, true, 0},
        {"all set, texts read as numbers", {Value(5), Value("7")}, true, 0},
        {"a zero fails", {Value(5), Value(0)}, false, 1},
        {"stops at the first unset", {Value(6), Value(8), Value(5)}, false, 1},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture capture;
        EXPECT_EQ(data().getEnableFlagWithFlagIDs(c.flags), c.expected) << c.name;
        EXPECT_EQ(capture.count("フラグ不足"), c.missingLogs) << c.name;
    }
}

// A flag that was never set reads as null, and as 0 when taken as a number. Values are kept as
// text, so 3 comes back as a STRING holding "3" and still converts to the number. Other flags are
// stored as text in the same way but are also written to a file.
TEST_F(PlayStateTest, TemporaryAndOtherFlags) {
    EXPECT_TRUE(data().getTemporaryFlag("k").isNull());
    EXPECT_EQ(data().getTemporaryFlag("k").asInt(), 0);
    data().setTemporaryFlag("k", 3);
    EXPECT_EQ(data().getTemporaryFlag("k").getType(), Value::Type::STRING);
    EXPECT_EQ(data().getTemporaryFlag("k").asString(), "3");
    EXPECT_EQ(data().getTemporaryFlag("k").asInt(), 3);

    data().setOtherFlag("StartGame", 1);
    data().setOtherFlag("dark", -2);
    EXPECT_EQ(data().getOtherFlag("dark").asInt(), -2);
    EXPECT_EQ(readWithPlistlib(savePath("otherFlagData.plist")), R"({"StartGame": "1", "dark": "-2"})");
    // Temporary flags never reach a file.
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(dataDir() + "temporaryFlagData.plist"));
}

// Passcode input is joined as text, not added up: "12" and then "2" make "122". The item being
// shown need not be held, since item 4 was never added.
TEST_F(PlayStateTest, PasscodeAndSelection) {
    data().appendPasscode("12");
    data().appendPasscode("2");
    EXPECT_EQ(data().getPasscode(), "122");
    data().resetPasscode();
    EXPECT_EQ(data().getPasscode(), "");
    data().setShowingItemID(4);
    data().setTemporaryHintIndex(2);
    EXPECT_EQ(data().getShowingItemID(), 4);
    EXPECT_EQ(data().getTemporaryHintIndex(), 2);
}

// The replace type is passed on as a plain number, so even a value cast from 9 reaches the
// listeners unchanged.
TEST_F(PlayStateTest, ViewChangeAnnouncesTheReplaceTypeAfterTheChange) {
    EventLog log(savePath("itemData.plist"));
    data().setNowBack(7, ReplaceTypeSlideFromRight);
    data().setNowBack(2, static_cast<ReplaceType>(9));
    EXPECT_EQ(data().getNowBack(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"willChangeBack:3:7", "willChangeBack:9:2"}));
}

// The first turn resets memory only and must leave all seven files in place. The second fills the
// state again and deletes five files, sparing the released hints and the title records.
TEST_F(PlayStateTest, ResetClearsMemoryAndOptionallyFiveFiles) {
    const std::vector<std::string> all = {
        "itemData.plist",      "flagData.plist",   "releasedHintData.plist", "minigameData.plist",
        "otherFlagData.plist", "recordData.plist", "titleRecordData.plist"};
    for (bool deleteFiles : {false, true}) {
        // Must come before flag 1 is set. The release is filed under the current goal, which is 1
        // only while that flag is unset. After the reset the goal is 1 again, so the check further
        // down finds the same hint.
        data().setReleasedHintIndex(0);  // hint 0 of goal 1
        data().addNewItem(1);
        data().setEnableFlag(1);
        data().foundMystery();
        data().setOtherFlag("StartGame", 1);
        data().record(RecordTypeStart);
        data().recordTitleData("recordreview", Value(4));
        data().setTemporaryFlag("t", 1);
        data().appendPasscode("9");
        data().setSelectedItemID(1);
        data().setShowingItemID(1);
        data().setNowBack(5, ReplaceTypeFade);
        data().setTemporaryHintIndex(1);

        EventLog log(savePath("itemData.plist"));
        data().resetAllData(deleteFiles);
        // The reset announces itself through the view change alone, with type 0 and view 1. The
        // items are emptied without a "reloadItems" event.
        EXPECT_EQ(log.events, (std::vector<std::string>{"willChangeBack:0:1"}));
        EXPECT_EQ(data().getNowBack(), 1);
        EXPECT_EQ(data().getPasscode(), "");
        EXPECT_EQ(data().getSelectedItemID(), 0);
        EXPECT_EQ(data().getShowingItemID(), 0);
        EXPECT_TRUE(data().getItems().empty());
        EXPECT_FALSE(data().getEnableFlagWithFlagID(1));
        EXPECT_TRUE(data().getTemporaryFlag("t").isNull());
        EXPECT_TRUE(data().getOtherFlag("StartGame").isNull());
        EXPECT_EQ(data().getFoundMysteryCount(), 0);
        EXPECT_TRUE(data().getRecordData(RecordTypeStop).isNull());
        // Released hints and the hint index stay in memory.
        EXPECT_TRUE(data().isReleasedHint(0));
        EXPECT_EQ(data().getTemporaryHintIndex(), 1);
        for (const std::string& file : all) {
            // A reset in memory keeps every file; one with deletion keeps just these two.
            const bool kept =
                !deleteFiles || file == "releasedHintData.plist" || file == "titleRecordData.plist";
            EXPECT_EQ(engine::FileUtils::getInstance()->isFileExist(savePath(file)), kept)
                << file << (deleteFiles ? " after a reset with deletion" : " after a reset in memory");
        }
        engine::Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    }
}

TEST_F(PlayStateTest, LoadingRestoresTheSavedGameInView1) {
    data().addNewItem(2);
    data().addNewItem(1);
    data().setEnableFlag(3);
    data().setOtherFlag("StartGame", 1);
    data().foundMystery();
    data().setReleasedHintIndex(0);
    data().record(RecordTypeHint);
    data().setTemporaryFlag("t", 1);
    data().setNowBack(4, ReplaceTypeReload);
    // Clears memory but leaves the files, so whatever comes back below must have been read from
    // disk. Item order 2, 1 shows that the saved order is kept.
    data().resetAllData(false);
    // The reset moved the view to 1. Setting 4 again gives the load something it could wrongly
    // overwrite.
    data().setNowBack(4, ReplaceTypeReload);

    testing_support::LogCapture capture;
    data().loadAllData();
    EXPECT_EQ(data().getItems(), (std::vector<int>{2, 1}));
    EXPECT_TRUE(data().getEnableFlagWithFlagID(3));
    EXPECT_EQ(data().getOtherFlag("StartGame").asInt(), 1);
    EXPECT_EQ(data().getFoundMysteryCount(), 1);
    EXPECT_EQ(data().getRecordData(RecordTypeHint).asInt(), 1);
    EXPECT_TRUE(data().getTemporaryFlag("t").isNull());
    EXPECT_EQ(data().getNowBack(), 4) << "loading leaves the view alone";
    // The flags are loaded first, then the other flags, the released hints and the records. Items
    // and minigame data are loaded too but log no line of this kind, so the lists must match
    // exactly.
    const std::vector<std::string> loads = {
        "フラグデータをローディングしました。" + savePath("flagData.plist"),
        "その他のフラグデータをローディングしました。",
        "解放ヒントデータをローディングしました。",
        "記録データをローディングしました。",
    };
    std::vector<std::string> seen;
    for (const std::string& line : capture.lines()) {
        if (line.find("ローディングしました") != std::string::npos)
            seen.push_back(line);
    }
    EXPECT_EQ(seen, loads);
}

// Having no save files is the normal first start and not an error. Nothing is moved aside and the
// file layer logs nothing.
TEST_F(PlayStateTest, LoadingWithoutSaveFilesGivesAnEmptyGame) {
    testing_support::LogCapture capture;
    data().loadAllData();
    EXPECT_TRUE(data().getItems().empty());
    EXPECT_FALSE(data().isExistItemData());
    EXPECT_FALSE(data().isExistFlagData());
    EXPECT_FALSE(capture.contains("退避"));
    EXPECT_FALSE(capture.contains("FileUtils"));
}

// Each save logs one line before writing and one after it, both with the full path. The existence
// checks turn true as soon as the first save is done.
TEST_F(PlayStateTest, SaveLogLines) {
    testing_support::LogCapture capture;
    data().addNewItem(1);
    data().setEnableFlag(1);
    const std::string items = savePath("itemData.plist");
    const std::string flags = savePath("flagData.plist");
    EXPECT_TRUE(capture.contains("アイテム情報をこれから保存します[" + items + "]"));
    EXPECT_TRUE(capture.contains("アイテムのデータを" + items + "に書き出しました。"));
    EXPECT_TRUE(capture.contains("これから保存します[" + flags + "]"));
    EXPECT_TRUE(capture.contains("フラグのデータを" + flags + "に書き出しました。"));
    EXPECT_TRUE(data().isExistItemData());
    EXPECT_TRUE(data().isExistFlagData());
}
