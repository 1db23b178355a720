// Counts and identifiers that title data hands the game, where they drive a loop: whatever the
// number, the game answers at once, and a number past what can be meant is cut with a log line
// naming the file and the key.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "CountUpLabel.h"
#include "DataFixture.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "OrderSprite.h"
#include "TopMenuSprite.h"
#include "engine/base/Ref.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "tests/support/LogCapture.h"

using data_test::DataTest;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

class TitleDataBoundsTest : public DataTest {
protected:
    DataManager& data() { return *DataManager::sharedManager(); }

    void writeMinigame(const Value& startFlagID, const Value& mysteryCount) {
        writeOverride("sources/minigame.plist",
                      Value(ValueMap{{"startFlagID", startFlagID},
                                     {"mysteryCount", mysteryCount},
                                     {"addItem", Value(ValueMap{{"items", Value(ValueVector{Value(7)})}})}}));
        data().resetAllData(false);
    }

    // The played title's entry of the catalogue with this "atlas" count.
    void writeAtlasCount(const Value& count) {
        ValueMap title = EscapeDataManager::getInstance()->getTitleMapWithIndex(0);
        title["atlas"] = count;
        writeOverride("Version/version.plist",
                      Value(ValueMap{{"TitleInfo", Value(ValueVector{Value(title)})}}));
        EscapeDataManager::getInstance()->reloadCatalogueForTesting();
    }

    // Runs the main loop until `done` holds, at most five seconds of frames.
    template <class Predicate>
    static bool runUntil(Predicate done) {
        for (int frame = 0; frame < 300 && !done(); ++frame)
            engine::Director::getInstance()->mainLoop(1.0f / 60);
        return done();
    }
};

}  // namespace

// The minigame's items come only while none of the differences' flags, the ones after the start
// flag up to "mysteryCount" of them, is set.
TEST_F(TitleDataBoundsTest, MinigameItemsLookAtTheDifferencesFlagsWhateverTheCount) {
    struct Case {
        const char* name;
        int start;
        Value count;
        std::vector<int> flags;
        bool given;
        bool cutLogged;
    };
    const Case cases[] = {
        {"no difference found", 100, Value(2), {}, true, false},
        {"the last difference found", 100, Value(2), {102}, false, false},
        {"a flag past the differences", 100, Value(2), {103}, true, false},
        {"a count that would overflow, first difference", 100, Value(INT_MAX), {101}, false, true},
        {"a count that would overflow, last flag ID", 100, Value(INT_MAX), {INT_MAX}, false, true},
        {"two billion differences, the last found", 100, Value(2000000000), {2000000100}, false, false},
        {"two billion differences, none found", 100, Value(2000000000), {}, true, false},
        {"a start at the last flag ID", INT_MAX, Value(5), {}, true, true},
        {"a count below zero", 100, Value(-5), {99}, true, false},
        {"a count as text", 100, Value("3"), {103}, false, false},
    };
    for (const Case& c : cases) {
        writeMinigame(Value(c.start), c.count);
        data().setEnableFlag(c.start);
        for (int flag : c.flags)
            data().setEnableFlag(flag);
        testing_support::LogCapture capture;
        const engine::RefPtr<TopMenuSprite> bar(TopMenuSprite::create(engine::Rect(180, 600, 360, 72)));
        ASSERT_NE(bar.get(), nullptr) << c.name;
        EXPECT_EQ(data().findItemWithItemID(7), c.given) << c.name;
        EXPECT_EQ(capture.contains("minigame.plist: \"mysteryCount\""), c.cutLogged) << c.name;
    }
}

// The catalogue's "atlas" count drives one load or unload per atlas: a count above the setting
// "AtlasLimit" is cut to it, with one line naming the file and the key.
TEST_F(TitleDataBoundsTest, AtlasCountIsCutToTheSettingsLimit) {
    std::vector<float> progress;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "downloadProgress", [&progress](engine::EventCustom* event) {
            progress.push_back(static_cast<const Value*>(event->getUserData())->asFloat());
        });
    struct Case {
        const char* name;
        const char* setting;
        Value count;
        int expected;
    };
    const Case cases[] = {
        {"below the limit", "3", Value(2), 2},
        {"at the limit", "3", Value(3), 3},
        {"a thousand", "3", Value(1000), 3},
        {"the largest int", "3", Value(INT_MAX), 3},
        {"the default limit", "", Value(INT_MAX), 100},
        {"a setting that is no number", "many", Value(200), 100},
        {"a setting below one", "0", Value(200), 100},
    };
    const std::string cut = "Version/version.plist: \"atlas\"";
    for (const Case& c : cases) {
        engine::Settings::getInstance()->set("AtlasLimit", c.setting);
        writeAtlasCount(c.count);
        EscapeDataManager& titles = *EscapeDataManager::getInstance();
        testing_support::LogCapture capture;
        progress.clear();
        int loaded = 0;
        titles.manageCatheAtlas(true, [&loaded] { ++loaded; });
        ASSERT_TRUE(runUntil([&loaded] { return loaded > 0; })) << c.name;
        EXPECT_EQ(loaded, 1) << c.name;
        ASSERT_EQ(progress.size(), static_cast<std::size_t>(c.expected) + 1) << c.name;
        EXPECT_FLOAT_EQ(progress.back(), 100.0f) << c.name;
        EXPECT_EQ(capture.count("の画像を読み込めないため"), c.expected) << c.name;

        int unloaded = 0;
        titles.manageCatheAtlas(false, [&unloaded] { ++unloaded; });
        EXPECT_EQ(unloaded, 1) << c.name;
        EXPECT_EQ(capture.count("をキャッシュを削除。"), c.expected) << c.name;
        EXPECT_EQ(capture.count(cut), c.expected < c.count.asInt() ? 2 : 0) << c.name;
    }
    engine::Settings::getInstance()->set("AtlasLimit", "");
}

// A dial's "fontSize" is a fraction of its owner's width and sizes the pictures of its glyphs: one
// above the owner's width is cut to it, with a line naming the file and the key.
TEST_F(TitleDataBoundsTest, DialFontSizeIsCutToTheOwnersWidth) {
    struct Case {
        const char* name;
        Value fontSize;
        CountLabelType type;
        float expected;
        const char* line;
    };
    const Case cases[] = {
        {"a usual size", Value(0.08), CountLabelTypeView, 0.08f * 640, nullptr},
        {"the owner's width", Value(1.0), CountLabelTypeView, 640, nullptr},
        {"a hundred widths", Value(100.0), CountLabelTypeView, 640,
         "back.plist: a dial's \"fontSize\" 100 is above 1"},
        {"in the close-up", Value(1e30), CountLabelTypePopUp, 640,
         "item.plist: a dial's \"fontSize\" 1e+30 is above 1"},
        {"not a number", Value(std::nan("")), CountLabelTypeView, 640,
         "back.plist: a dial's \"fontSize\" nan is above 1"},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture capture;
        const engine::RefPtr<CountUpLabel> dial(CountUpLabel::create(
            ValueMap{{"fontSize", c.fontSize}}, Value(), engine::Size(640, 704), c.type, 0));
        ASSERT_NE(dial.get(), nullptr) << c.name;
        EXPECT_FLOAT_EQ(dial->getFontSize(), c.expected) << c.name;
        if (c.line)
            EXPECT_TRUE(capture.contains(c.line)) << c.name;
        else
            EXPECT_FALSE(capture.contains("\"fontSize\"")) << c.name;
    }
}

// A z order from title data past the int range stops at the range's end (a real one is cut
// toward zero), where converting the real was undefined and put the piece below everything.
TEST_F(TitleDataBoundsTest, OrderingPieceZPastTheIntRangeStopsAtItsEnd) {
    struct Case {
        Value zOrder;
        int expected;
    };
    const Case cases[] = {{Value(2.5), 2}, {Value("7"), 7}, {Value(1e10), INT_MAX}, {Value(-1e10), INT_MIN}};
    for (const Case& c : cases) {
        const ValueMap entry{{"index", Value(ValueMap{{"default", Value(0)}})}, {"zOrder", c.zOrder}};
        const engine::RefPtr<OrderSprite> piece(
            OrderSprite::create(entry, Value(), "order", 0, engine::Size(640, 704)));
        ASSERT_NE(piece.get(), nullptr) << c.zOrder.asString();
        EXPECT_EQ(piece->getLocalZOrder(), c.expected) << c.zOrder.asString();
    }
}
