/*
 * Tests how DataManager picks the hint to offer, remembers released hints and keeps the state of
 * the minigame. Setting flags moves the goal that getFlagIDForHint works out, and the hint getters
 * then answer for that goal, so most tests steer the getters through setEnableFlag alone. Some
 * tests replace the tables in sources/ with writeOverride to reach odd keys. The log counts as
 * part of the behaviour, and save files are compared as the text readWithPlistlib gives for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "DataManager.h"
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

class HintsTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }

    // Builds the smallest usable table entry: a "hint" array holding one dictionary with just an
    // "en" text. A goal made this way has one hint and no title of its own.
    static Value hintEntry(const char* en) {
        return Value(ValueMap{{"hint", Value(ValueVector{Value(ValueMap{{"en", Value(en)}})})}});
    }
};

}  // namespace

// The goal is the lowest ID that is both unset and present in the table. With flags 1 and 2 set,
// the search passes 3 and 4, logs each as missing and stops at 5. Once 5 is set too there is
// nothing further, so 5 itself is returned again.
TEST_F(HintsTest, GoalIsTheFirstUnsetFlagWithHints) {
    struct Case {
        const char* name;
        std::vector<int> set;
        int goal;
        std::vector<int> skippedLogs;
    };
    const Case cases[] = {
        {"nothing set", {}, 1, {}},
        {"flag 1 set", {1}, 2, {}},
        {"flags 1 and 2 set skip 3 and 4", {1, 2}, 5, {3, 4}},
        {"all set: the last flag stays on offer", {1, 2, 5}, 5, {3, 4}},
        {"a later flag set alone", {5}, 1, {}},
    };
    for (const Case& c : cases) {
        // The manager is a singleton, so flags set for one case would shift the goal of the next
        // without this reset.
        data().resetAllData(true);
        for (int flag : c.set)
            data().setEnableFlag(flag);
        // Started after the flags are set and followed by a single search, so that each skipped ID
        // must show up exactly once.
        testing_support::LogCapture capture;
        EXPECT_EQ(data().getFlagIDForHint(), c.goal) << c.name;
        for (int skipped : c.skippedLogs)
            EXPECT_EQ(capture.count("flag" + std::to_string(skipped) + "は存在しません"), 1) << c.name;
    }
}

// Table keys are texts, and their leading digits give the number that bounds the search. "4a"
// bounds it at 4 although no entry is stored under "4", so the goal is 4 and the getters find
// nothing for it. "03" does not hide the proper entry "1", which is unset and wins.
TEST_F(HintsTest, OddKeysAndEmptyTables) {
    struct Case {
        const char* name;
        ValueMap table;
        int goal;
    };
    const Case cases[] = {
        {"empty table", {}, 0},
        {"a key of leading digits bounds the search", {{"4a", hintEntry("x")}}, 4},
        {"a key without digits counts as 0", {{"abc", hintEntry("x")}}, 0},
        {"a zero-padded key", {{"03", hintEntry("x")}, {"1", hintEntry("one")}}, 1},
    };
    for (const Case& c : cases) {
        writeOverride("sources/flag.plist", Value(c.table));
        EXPECT_EQ(data().getFlagIDForHint(), c.goal) << c.name;
        // Without an entry for the goal the getters answer empty, never crash.
        if (c.goal != 1) {
            EXPECT_EQ(data().getHintCount(), 0) << c.name;
            EXPECT_EQ(data().getHintMessage(0), "") << c.name;
            EXPECT_EQ(data().getHintTitle(0), "HINT") << c.name;
        }
    }
}

// A key far beyond the flags in play must not make the search count up to it.
TEST_F(HintsTest, HugeKeysAnswerAtOnce) {
    struct Case {
        const char* name;
        ValueMap table;
        std::vector<int> set;
        int goal;
    };
    // 2147483647 is the largest int, so the key "99999999999" is held down to that value as the
    // end of the search. "02000000000" counts as 2000000000 for the bound but not as an entry for
    // that ID; with 7 set, the search still ends on the bound.
    const Case cases[] = {
        {"a huge key after the set flags",
         {{"1", hintEntry("a")}, {"2000000000", hintEntry("b")}},
         {1},
         2000000000},
        {"the huge key set too stays on offer",
         {{"1", hintEntry("a")}, {"2147483647", hintEntry("b")}},
         {1, 2147483647},
         2147483647},
        {"a key beyond int bounds the search at the largest ID",
         {{"1", hintEntry("a")}, {"99999999999", hintEntry("b")}},
         {1},
         2147483647},
        {"a huge key behind an unset goal", {{"3", hintEntry("a")}, {"2000000000", hintEntry("b")}}, {}, 3},
        {"zero-padded huge key is no goal",
         {{"02000000000", hintEntry("a")}, {"7", hintEntry("b")}},
         {7},
         2000000000},
    };
    for (const Case& c : cases) {
        writeOverride("sources/flag.plist", Value(c.table));
        data().resetAllData(true);
        for (int flag : c.set)
            data().setEnableFlag(flag);
        testing_support::LogCapture capture;
        EXPECT_EQ(data().getFlagIDForHint(), c.goal) << c.name;
        // Stepping through the IDs one at a time from 2 to 2000000000 would log about two billion
        // lines. The limit proves that the search jumps over the gap instead; the text matched is
        // the tail shared by the messages for all IDs.
        EXPECT_LE(capture.count("は存在しません"), 1000) << c.name;
    }
    // The flags skipped on the way to an ordinary goal are each reported once.
    writeOverride(
        "sources/flag.plist",
        Value(ValueMap{{"1", hintEntry("a")}, {"4", hintEntry("b")}, {"2000000000", hintEntry("c")}}));
    data().resetAllData(true);
    // With entries for 1, 4 and 2000000000, ID 2 is unset and has no entry, so it is logged. ID 3
    // has no entry either but is set, so it gives no line. ID 5 is the first one missing after 4.
    data().setEnableFlag(1);
    data().setEnableFlag(3);
    data().setEnableFlag(4);
    testing_support::LogCapture capture;
    EXPECT_EQ(data().getFlagIDForHint(), 2000000000);
    EXPECT_EQ(capture.count("flag2は存在しません"), 1);
    EXPECT_EQ(capture.count("flag3は存在しません"), 0) << "a set flag is passed silently";
    EXPECT_EQ(capture.count("flag5は存在しません"), 1);
}

TEST_F(HintsTest, TextsTitlesAndFallbacks) {
    setLanguageTag("ja-JP");
    EXPECT_EQ(data().getHintCount(), 1);
    EXPECT_EQ(data().getHintMessage(0), "ランプを見よう。");
    EXPECT_EQ(data().getHintTitle(7), "ランプ") << "the index plays no part";

    // The goal moves from 1 to 2, which has three hints. Valid indices are therefore 0 to 2, and 3
    // and -1 below are the nearest ones outside on either side.
    data().setEnableFlag(1);
    EXPECT_EQ(data().getHintCount(), 3);
    EXPECT_EQ(data().getHintArray().size(), 3u);
    EXPECT_EQ(data().getHintMessage(2), "1225");
    EXPECT_EQ(data().getHintTitle(0), "HINT") << "goal 2 has no place";
    EXPECT_EQ(data().getHintMessage(3), "") << "an index past the list";
    EXPECT_EQ(data().getHintMessage(-1), "");

    // The goal is now 5 and the language is still Japanese. Text and title are both empty there in
    // Japanese, so each getter falls back to English and logs its own line about it.
    data().setEnableFlag(2);
    testing_support::LogCapture capture;
    EXPECT_EQ(data().getHintMessage(0), "Open the door.");
    EXPECT_EQ(data().getHintTitle(0), "Door");
    EXPECT_TRUE(capture.contains("ヒントtextが空なので英語版を入れます"));
    EXPECT_TRUE(capture.contains("ヒントtitleが空なので英語版を入れます"));

    setLanguageTag("ko-KR");
    EXPECT_EQ(data().getHintMessage(0), "문을 여세요.");
    EXPECT_EQ(data().getHintTitle(0), "문");
}

// A release is stored under the goal and the index joined, here "2_1". Index 1 of goal 5 is thus a
// different hint and stays locked when the goal moves on.
TEST_F(HintsTest, ReleasedHintsFollowTheGoalAndOutliveANewGame) {
    data().setEnableFlag(1);  // goal 2
    testing_support::LogCapture capture;
    data().setReleasedHintIndex(1);
    EXPECT_TRUE(capture.contains("フラグ2のヒント1番目を解放しました"));
    EXPECT_TRUE(data().isReleasedHint(1));
    EXPECT_TRUE(capture.contains("ヒントIDは2_1"));
    EXPECT_FALSE(data().isReleasedHint(0));
    EXPECT_EQ(readWithPlistlib(savePath("releasedHintData.plist")), R"({"2_1": 1})");

    data().setEnableFlag(2);  // goal 5
    EXPECT_FALSE(data().isReleasedHint(1));

    // The reset deletes save files but spares the released hints, which loadAllData reads back.
    // Flag 1 has to be set again because the reset cleared it, and only with goal 2 does index 1
    // mean "2_1" once more.
    data().resetAllData(true);
    data().loadAllData();
    data().setEnableFlag(1);
    EXPECT_TRUE(data().isReleasedHint(1));
}

TEST_F(HintsTest, MinigameCountsAndAnnouncesAfterSaving) {
    std::vector<std::string> seen;
    // The listener reads the save file while the event is being sent. Finding count 1 and then 2
    // there shows that each new count is on disk before listeners hear of it.
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "foundMystery",
        [&](engine::EventCustom*) { seen.push_back(readWithPlistlib(savePath("minigameData.plist"))); });
    EXPECT_FALSE(data().isPlayingMinigame());
    EXPECT_EQ(data().getFoundMysteryCount(), 0);
    data().foundMystery();
    data().foundMystery();
    EXPECT_EQ(data().getFoundMysteryCount(), 2);
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"count": 1})", R"({"count": 2})"}));

    // Flag 100 is the one that starts the minigame in this table, which is why isPlayingMinigame
    // was false before it.
    data().setEnableFlag(100);
    EXPECT_TRUE(data().isPlayingMinigame());
    EXPECT_EQ(data().getMiniGameData()["mysteryCount"].asInt(), 2);
    EXPECT_EQ(data().getMysteryMap(2)["enFlagID"].asInt(), 150);
    // A number without an entry gives an empty map, and a mystery without a picture gives an empty
    // name, as number 2 does below.
    EXPECT_TRUE(data().getMysteryMap(9).empty());
    EXPECT_EQ(data().getMysteryCorrectSupName(1), "sup_1_mistake_correct.png");
    EXPECT_EQ(data().getMysteryCorrectSupName(2), "");
}

// Flag 100 starts the minigame. The reset takes away 101 and 150, which lie above it, but leaves
// 99 and 100, so the minigame still counts as being played. It also deletes the count's file and
// records the "MinigameCleared" flag.
TEST_F(HintsTest, CompletingTheMinigameErasesTheDifferencesOnly) {
    for (int flag : {99, 100, 101, 150})
        data().setEnableFlag(flag);
    data().foundMystery();
    data().resetMinigameData();
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(savePath("minigameData.plist")));
    EXPECT_EQ(data().getFoundMysteryCount(), 0);
    EXPECT_TRUE(data().getEnableFlagWithFlagID(99));
    EXPECT_TRUE(data().getEnableFlagWithFlagID(100));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(101));
    EXPECT_FALSE(data().getEnableFlagWithFlagID(150));
    EXPECT_TRUE(data().isPlayingMinigame());
    EXPECT_EQ(readWithPlistlib(savePath("flagData.plist")), R"({"100": true, "99": true})");
    EXPECT_EQ(readWithPlistlib(savePath("otherFlagData.plist")), R"({"MinigameCleared": "1"})");
}

// With an empty minigame table there is no start flag to tell which flags belong to the minigame.
// The reset then erases none of them and says so in the log.
TEST_F(HintsTest, ATitleWithoutAMinigameKeepsItsFlags) {
    writeOverride("sources/minigame.plist", Value(ValueMap{}));
    for (int flag : {1, 2, 30})
        data().setEnableFlag(flag);
    testing_support::LogCapture capture;
    data().resetMinigameData();
    EXPECT_TRUE(data().getEnableFlagWithFlagID(1));
    EXPECT_TRUE(data().getEnableFlagWithFlagID(30));
    EXPECT_TRUE(capture.contains("minigameの開始フラグがないので、フラグは消しません。"));
    EXPECT_FALSE(data().isPlayingMinigame());
}
