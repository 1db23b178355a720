// A touch area's conditions as the view and the close-up read them: whether each takes the tap,
// the line the road logs and, on the view, whether the refusal picture and sound follow.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "TouchArea.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

using engine::Value;

class TouchAreaTest : public ViewTest {
protected:
    // Flag 5 and temporary and other flags "t" and "o" at 1 are set; item 4 is selected.
    void setPlayState() {
        DataManager* data = DataManager::sharedManager();
        data->setEnableFlag(5);
        data->setTemporaryFlag("t", 1);
        data->setOtherFlag("o", 1);
        data->setSelectedItemID(4);
    }
};

TEST_F(TouchAreaTest, TheViewsConditionsInTheirOrder) {
    struct Case {
        const char* name;
        Value area;
        bool accepted;
        const char* logLine;
        bool feedback;
    };
    const Case cases[] = {
        {"no condition", map({}), true, "", false},
        {"disabling flag set", map({{"disableFlagID", Value(5)}}), false, "disableフラグによるタッチ不可",
         true},
        {"disabling flag 0", map({{"disableFlagID", Value(0)}}), true, "", false},
        {"disabling flag not set", map({{"disableFlagID", Value(6)}}), true, "", false},
        {"empty disabling list", map({{"disableFlagIDs", ints({})}}), false, "disableフラグsによるタッチ不可",
         false},
        {"disabling list all set", map({{"disableFlagIDs", ints({5})}}), false,
         "disableフラグsによるタッチ不可", false},
        {"disabling list holding 0", map({{"disableFlagIDs", ints({5, 0})}}), true, "", false},
        {"needed flags set", map({{"needFlagIDs", ints({5})}}), true, "", false},
        {"needed list holding 0", map({{"needFlagIDs", ints({5, 0})}}), false,
         "必要フラグ不足によるタッチ不可", true},
        {"empty needed list", map({{"needFlagIDs", ints({})}}), true, "", false},
        {"selected item listed", map({{"needItemIDs", ints({3, 4})}}), true, "", false},
        {"selected item not listed", map({{"needItemIDs", ints({3})}}), false,
         "選択アイテム不良によるタッチ不可", true},
        {"empty item list", map({{"needItemIDs", ints({})}}), false, "選択アイテム不良によるタッチ不可",
         true},
        {"temporary flag listed",
         map({{"needTemporaryFlag", map({{"key", Value("t")}, {"values", ints({1})}})}}), true, "", false},
        {"temporary flag not listed",
         map({{"needTemporaryFlag", map({{"key", Value("t")}, {"values", ints({2})}})}}), false,
         "temporaryフラグ不良によるタッチ不可", true},
        {"temporary flag never set reads 0",
         map({{"needTemporaryFlag", map({{"key", Value("u")}, {"values", ints({0})}})}}), true, "", false},
        {"other flag not listed", map({{"needOtherFlag", map({{"key", Value("o")}, {"values", ints({0})}})}}),
         false, "その他フラグ不良によるタッチ不可", true},
        {"minigame mark outside the minigame", map({{"mysteryID", Value(1)}}), false,
         "間違い探し中でない。によるタッチ不可", false},
        {"the first refusal decides",
         map({{"disableFlagIDs", ints({5})}, {"needItemIDs", ints({})}, {"mysteryID", Value(1)}}), false,
         "disableフラグsによるタッチ不可", false},
    };
    for (const Case& c : cases) {
        restart();
        setPlayState();
        const TouchArea::Verdict verdict = TouchArea(c.area.asValueMap()).onView();
        EXPECT_EQ(verdict.accepted, c.accepted) << c.name;
        EXPECT_EQ(verdict.logLine, c.logLine) << c.name;
        EXPECT_EQ(verdict.feedback, c.feedback) << c.name;
    }
}

TEST_F(TouchAreaTest, TheCloseUpsConditionsInTheirOrder) {
    struct Case {
        const char* name;
        Value area;
        int angle;
        bool accepted;
        const char* logLine;
    };
    const Case cases[] = {
        {"no change", map({}), 0, true, "変化情報なし"},
        {"angle listed", map({{"needAngles", ints({0, 2})}}), 2, true, "変化情報なし"},
        {"angle not listed", map({{"needAngles", ints({1})}}), 2, false, "選択アングルが不正 2"},
        {"empty angle list", map({{"needAngles", ints({})}}), 0, false, "選択アングルが不正 0"},
        {"a change without items", map({{"change", map({})}}), 0, true, ""},
        {"selected item listed", map({{"change", map({{"needItemIDs", ints({4})}})}}), 0, true, ""},
        {"selected item not listed", map({{"change", map({{"needItemIDs", ints({3})}})}}), 0, false,
         "アイテム選択不良"},
        {"empty item list", map({{"change", map({{"needItemIDs", ints({})}})}}), 0, false,
         "アイテム選択不良"},
        {"the angle before the item",
         map({{"needAngles", ints({1})}, {"change", map({{"needItemIDs", ints({})}})}}), 0, false,
         "選択アングルが不正 0"},
        // The close-up has none of the view's other conditions.
        {"the view's keys", map({{"disableFlagID", Value(5)}, {"needFlagIDs", ints({0})}}), 0, true,
         "変化情報なし"},
    };
    for (const Case& c : cases) {
        restart();
        setPlayState();
        const TouchArea::Verdict verdict = TouchArea(c.area.asValueMap()).onCloseUp(c.angle);
        EXPECT_EQ(verdict.accepted, c.accepted) << c.name;
        EXPECT_EQ(verdict.logLine, c.logLine) << c.name;
        EXPECT_FALSE(verdict.feedback) << c.name;
    }
}

}  // namespace
}  // namespace view_test
