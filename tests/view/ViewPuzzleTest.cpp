// The built-in puzzles of a view: each kind's code with right and wrong moves, what a solved
// group queues and when the tap goes on, drags with their borders, and the room-script hand-off.
#include <gtest/gtest.h>

#include "CountUpLabel.h"
#include "DataManager.h"
#include "DragSprite.h"
#include "MainSprite.h"
#include "OrderSprite.h"
#include "RotateSprite.h"
#include "SwitchSprite.h"
#include "engine/platform/FileUtils.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

DataManager* data() {
    return DataManager::sharedManager();
}

// The keys of view 32, one area each along the bottom edge, in this order.
const char* const kKeys[] = {"input_1",  "input_7",  "label_0", "label_1", "switch_0",
                             "switch_1", "rotate_0", "order_0", "order_1", "slider_0"};

class ViewPuzzleTest : public ViewTest {
protected:
    // View 32's group of `kind` with `key` set to `value`, in place of the fixture's.
    void setGroupKey(const char* group, const char* key, const engine::Value& value) {
        engine::ValueMap backs = engine::FileUtils::getInstance()->getValueMapFromFile("sources/back.plist");
        backs["32"].mutableMap()[group].mutableMap()[key] = value;
        // writeOverride clears the play state, so a flag that this key names has to be set after
        // the call.
        writeOverride("sources/back.plist", engine::Value(backs));
    }
    void tapKey(const std::string& key) {
        for (int i = 0; i < 10; ++i) {
            if (key == kKeys[i]) {
                // Hits the middle of the key's tenth of the width: switch_0 is entry 4, so x is
                // 0.45 of the view. The point comes from the current view, so it also fits one
                // rebuilt by an earlier key.
                tapAt(0.1f * i + 0.05f, 0.05f);
                // Past a move and a solved group's wait.
                app_->advance(1.0f);
                return;
            }
        }
        // FAIL leaves tapKey but not the test that called it.
        FAIL() << "no area for " << key;
    }
};

TEST_F(ViewPuzzleTest, EachKindJudgesItsCode) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int flag;
        bool solved;
        const char* passcode;
    };
    // Flags outlast later moves. slider_0 tapped twice is solved by the first tap with code 1, and
    // the second moves the code to 0 without taking flag 326 back. The ordering slots start as 12,
    // so swapping both gives 21 and choosing one slot twice restores 12.
    const Case cases[] = {
        {"dials right", {"label_0", "label_1"}, 321, true, "11"},
        {"dials wrong", {"label_0", "label_0"}, 321, false, "00"},
        {"switches right", {"switch_0", "switch_1"}, 322, true, "11"},
        {"switches wrong", {"switch_1"}, 322, false, "01"},
        {"rotating piece right", {"rotate_0"}, 323, true, "01"},
        {"rotating piece one turn short", {}, 323, false, ""},
        {"a solved group stays solvable", {"rotate_0", "rotate_0"}, 323, true, "02"},
        {"ordering slots swapped", {"order_0", "order_1"}, 324, true, "21"},
        {"ordering slot put back", {"order_0", "order_0"}, 324, false, "12"},
        {"slider right", {"slider_0"}, 326, true, "1"},
        {"slider back at its start", {"slider_0", "slider_0"}, 326, true, "0"},
    };
    for (const Case& c : cases) {
        // A fresh app for each row, since a flag or passcode of the row before would decide this
        // one.
        restart();
        ASSERT_NE(showView(32), nullptr) << c.name;
        for (const std::string& key : c.keys)
            tapKey(key);
        EXPECT_EQ(data()->getPasscode(), c.passcode) << c.name;
        EXPECT_EQ(data()->getEnableFlagWithFlagID(c.flag), c.solved) << c.name;
        EXPECT_EQ(blockingLayers(), 0) << c.name;
    }
}

TEST_F(ViewPuzzleTest, ASolvedKeypadGoesOnHalfASecondLaterAndWarpsInPlace) {
    ASSERT_NE(showView(32), nullptr);
    // Compared by address afterwards: a warp in place rebuilds this object, while a swap would put
    // another in view_.
    MainSprite* before = view();
    tapAt(0.05f, 0.05f);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_key.mp3"});
    // Lets the first key's picture finish hiding before the second key completes the code 17.
    app_->advance(0.2f);
    tapAt(0.15f, 0.05f);
    // The key picture hides for 0.1 s, then the code is judged and the answer waits 0.5 s.
    EXPECT_EQ(view()->getChildByName("view_key7.png")->getOpacity(), 0);
    app_->advance(0.1f);
    EXPECT_EQ(view()->pendingFlagIDs, std::vector<int>{320});
    EXPECT_EQ(blockingLayers(), 1);
    // The answer began waiting 0.1 s after the second tap, so 0.45 s more falls just short of its
    // 0.5 s and the next 0.1 s passes it.
    app_->advance(0.45f);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(320));
    app_->advance(0.1f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(320));
    EXPECT_EQ(data()->getNowBack(), 34);
    EXPECT_EQ(view(), before);
    EXPECT_TRUE(view()->pendingFlagIDs.empty());
    EXPECT_TRUE(view()->pendingWarps.empty());
}

TEST_F(ViewPuzzleTest, AWrongFullKeypadCodeRebuildsTheView) {
    ASSERT_NE(showView(32), nullptr);
    // A single 7 is shorter than the answer 17 and is kept; the 1 makes 71, which is judged wrong
    // and cleared.
    tapKey("input_7");
    EXPECT_EQ(data()->getPasscode(), "7");
    tapKey("input_1");
    EXPECT_EQ(data()->getPasscode(), "");
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(320));
}

TEST_F(ViewPuzzleTest, AKeypadCodeLongerThanItsAnswerStartsAfresh) {
    ASSERT_NE(showView(32), nullptr);
    // Another kind of the same view leaves a longer code behind.
    data()->appendPasscode("123");
    // The key makes 1231, longer than the two digits of the answer, so all of it is cleared, this
    // 1 included. That is why the test types 1 and 7 again.
    tapKey("input_1");
    EXPECT_EQ(data()->getPasscode(), "");
    tapKey("input_1");
    tapKey("input_7");
    app_->advance(0.6f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(320));
}

TEST_F(ViewPuzzleTest, ADragPieceFollowsTheFingerAndSolvesOnItsTarget) {
    ASSERT_NE(showView(32), nullptr);
    ASSERT_EQ(view()->dragList.size(), 1u);
    DragSprite* piece = view()->dragList.front();
    const engine::Vec2 rest = piece->getPosition();
    // Positions of a piece are in the view's own coordinates: 0.2 of 640 x 704. The finger at the
    // same fractions is at world (128, 240.8), but as the view is unscaled its moves carry over
    // one to one.
    EXPECT_EQ(rest, engine::Vec2(128, 140.8f));
    const engine::Vec2 down = at(0.2f, 0.2f);
    app_->touchDown(down);
    app_->touchMove(down + engine::Vec2(320, 352));
    EXPECT_EQ(piece->getPosition(), rest + engine::Vec2(320, 352));
    app_->touchUp(down + engine::Vec2(320, 352));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_drop.mp3"});
    EXPECT_EQ(piece->getOpacity(), 0);
    // Sound and hiding come with the release, the flag after the answer's half second.
    app_->advance(0.6f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(325));
}

TEST_F(ViewPuzzleTest, ADragPieceDroppedElsewhereJumpsBack) {
    ASSERT_NE(showView(32), nullptr);
    DragSprite* piece = view()->dragList.front();
    const engine::Vec2 rest = piece->getPosition();
    const engine::Vec2 down = at(0.2f, 0.2f);
    app_->touchDown(down);
    // Right of the right border the piece stops; it is never below its bottom border.
    app_->touchMove(down + engine::Vec2(900, -400));
    EXPECT_EQ(piece->getPosition(), engine::Vec2(piece->getBorderRight(), piece->getBorderBottom()));
    app_->touchUp(down + engine::Vec2(900, -400));
    EXPECT_EQ(piece->getPosition(), rest);
    // Outlasts the answer's wait, so a solve queued by mistake would show.
    app_->advance(0.6f);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(325));
}

TEST_F(ViewPuzzleTest, TheOrderKindSetsOnlyItsOwnFlagAndSoundWhenSolved) {
    // Its answer's warp, items to remove and flag 0 are none of the order kind's business.
    setGroupKey("orderSprites", "answer",
                map({{"answer", engine::Value("21")},
                     {"enFlagID", engine::Value(0)},
                     {"warpID", engine::Value(34)},
                     {"replaceType", engine::Value(0)},
                     {"removeItemIDs", ints({301})},
                     {"playSE", engine::Value("view_solved.mp3")}}));
    data()->addNewItem(301);
    ASSERT_NE(showView(32), nullptr);
    tapKey("order_0");
    soundsPlayed();
    tapKey("order_1");
    EXPECT_EQ(data()->getPasscode(), "21");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_solved.mp3"}) << "solved";
    EXPECT_EQ(data()->getItems(), std::vector<int>{301});
    EXPECT_EQ(data()->getNowBack(), 32);
    EXPECT_TRUE(view()->pendingWarps.empty());
    EXPECT_TRUE(engine::valueAt(data()->getEnableFlags(), "0").isNull());
}

// View 35: thirteen rotating pieces, three dials (a fourth entry needs flag 0), two switches
// (the first waits for flag 351), two ordering slots and two drag pieces, with the keys
// rotate_12, rotateX, label_12, switch_01 and order_01 along the bottom and drag_12 above them.
class ViewKeyTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        data()->setEnableFlag(356);  // the switch group's own condition
    }
    void tapKey(int place) {
        tapAt(0.1f * place + 0.05f, 0.05f);
        app_->advance(1.0f);
    }
};

TEST_F(ViewKeyTest, AKeyNamesItsPieceByTheDigitsItsKindReads) {
    ASSERT_NE(showView(35), nullptr);
    ASSERT_EQ(view()->rotateList.size(), 13u);
    auto turned = [this] {
        std::vector<int> indexes;
        for (std::size_t i = 0; i < view()->rotateList.size(); ++i) {
            if (view()->rotateList[i]->getIndex() != 0)
                indexes.push_back(static_cast<int>(i));
        }
        return indexes;
    };
    tapKey(0);
    EXPECT_EQ(turned(), std::vector<int>{12}) << "rotate_12: the digits after the prefix and separator";
    tapKey(1);
    EXPECT_EQ(turned(), (std::vector<int>{0, 12})) << "rotateX: no digits, piece 0";

    ASSERT_EQ(view()->labelList.size(), 3u);
    tapKey(2);
    std::string dials;
    for (CountUpLabel* dial : view()->labelList)
        dials += dial->getString();
    EXPECT_EQ(dials, "001") << "label_12: the last character only";

    tapKey(3);
    EXPECT_EQ(view()->switchList[1]->getIndex(), 1) << "switch_01";
    tapKey(4);
    EXPECT_TRUE(view()->orderList[1]->getIsSelected()) << "order_01";
    EXPECT_FALSE(view()->orderList[0]->getIsSelected());

    // drag_12: the one character after "drag_", piece 1, follows the finger and jumps back.
    DragSprite* first = view()->dragList[0];
    DragSprite* second = view()->dragList[1];
    const engine::Vec2 rest = second->getPosition();
    const engine::Vec2 down = at(0.5f, 0.3f);
    app_->touchDown(down);
    app_->touchMove(down + engine::Vec2(64, 64));
    EXPECT_EQ(second->getPosition(), rest + engine::Vec2(64, 64));
    EXPECT_EQ(first->getPosition(), first->getDefaultPosition());
    app_->touchUp(down + engine::Vec2(64, 64));
    EXPECT_EQ(second->getPosition(), rest);
}

TEST_F(ViewKeyTest, TheSwitchCodeLeavesOutSwitchesThatAreNotEnabled) {
    ASSERT_NE(showView(35), nullptr);
    ASSERT_FALSE(view()->switchList[0]->getEnabled());
    tapKey(3);
    EXPECT_EQ(data()->getPasscode(), "1");
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(352));
}

TEST_F(ViewPuzzleTest, KeysWithoutABuiltInPrefixGoToTheRoomScriptBehindALayer) {
    data()->addNewItem(301);
    data()->setSelectedItemID(301);
    ASSERT_NE(showView(31), nullptr);
    // The Christmas script's steps that it does not know complete at once, and the tap goes on.
    tapAt(0.25f, 0.75f);
    // The area's picture takes 0.5 s to fade before its effects run, so 0.6 s covers the chain.
    app_->advance(0.6f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(315));
    EXPECT_EQ(blockingLayers(), 0);
}

TEST_F(ViewPuzzleTest, AnAnswerQueuesItsEffectsAndRemovesItsItemsAtOnce) {
    ASSERT_NE(showView(30), nullptr);
    data()->addNewItem(3);
    data()->addNewItem(5);
    data()->addNewItem(7);
    bool wentOn = false;
    // The callback takes the place of the rest of the tap, so nothing here applies the queued flag
    // and warp. A warp without a type is queued as a fade.
    view()->manageAnswer({{"enFlagID", engine::Value(330)},
                          {"warpID", engine::Value(12)},
                          {"removeItemIDs", ints({3, 5})},
                          {"playSE", engine::Value("view_solved.mp3")}},
                         [&wentOn](engine::Ref*) { wentOn = true; });
    EXPECT_EQ(data()->getItems(), std::vector<int>{7});
    EXPECT_EQ(view()->pendingFlagIDs, std::vector<int>{330});
    ASSERT_EQ(view()->pendingWarps.size(), 1u);
    EXPECT_EQ(view()->pendingWarps[0].back, 12);
    EXPECT_EQ(view()->pendingWarps[0].type, ReplaceTypeFade);
    app_->advance(0.45f);
    EXPECT_FALSE(wentOn);
    EXPECT_TRUE(soundsPlayed().empty());
    app_->advance(0.1f);
    EXPECT_TRUE(wentOn);
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"view_solved.mp3"});
}

TEST_F(ViewPuzzleTest, ADisabledKeypadStillCollectsItsKeysButNeverJudges) {
    setGroupKey("useInput", "disableFlagID", engine::Value(327));
    data()->setEnableFlag(327);
    ASSERT_NE(showView(32), nullptr);
    // 171 tests both sides: its first two digits are the right answer, and its length is one that
    // an enabled keypad clears.
    for (const char* key : {"input_1", "input_7", "input_1"})
        tapKey(key);
    EXPECT_EQ(data()->getPasscode(), "171") << "no rebuild";
    EXPECT_EQ(app_->logs().count("disable input"), 3);
    EXPECT_EQ(soundsPlayed().size(), 3u);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(320));
}

TEST_F(ViewPuzzleTest, ADisabledRotateGroupLetsTheTapGoOnWithoutAMove) {
    setGroupKey("rotateSprites", "disableFlagID", engine::Value(327));
    data()->setEnableFlag(327);
    engine::ValueMap areas = engine::FileUtils::getInstance()->getValueMapFromFile("sources/touch.plist");
    // Entry 6 of the areas is the one for rotate_0, the key tapped at 0.65.
    areas["32"].mutableVector()[6].mutableMap()["enFlagID"] = engine::Value(399);
    writeOverride("sources/touch.plist", engine::Value(areas));
    // The second override has cleared the play state, so the flag is set once more.
    data()->setEnableFlag(327);
    ASSERT_NE(showView(32), nullptr);
    tapAt(0.65f, 0.05f);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(399)) << "the effects run at once";
    EXPECT_EQ(view()->rotateList.front()->getIndex(), 0);
    EXPECT_EQ(blockingLayers(), 0);
}

TEST_F(ViewPuzzleTest, AKeyThatNamesNoPieceIsIgnored) {
    ASSERT_NE(showView(32), nullptr);
    bool wentOn = false;
    // Each prefix is known but the number has no piece. The callback is not called, so a tap with
    // such a key ends there; the second of waiting would show a late call.
    for (const char* key : {"rotate_5", "order_9", "slider_3", "drag_7", "switch_4"})
        view()->manageCustomAction(key, [&wentOn](engine::Ref*) { wentOn = true; });
    app_->advance(1.0f);
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_TRUE(app_->logged("キーrotate_5の部品がありません"));
}

}  // namespace
}  // namespace view_test
