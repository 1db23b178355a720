/*
 * Tests a text dial that moves on through a list with each tap and can remember its place.
 * countUp() finds its place by looking up the text now showing, which explains the results for
 * repeated and foreign texts. What a new dial shows depends on its entry and on the flags and
 * temporary flags in the shared data, so the tests set these before they build. Once the answer is
 * solved, its text takes the place of both list and memory.
 */
#include <gtest/gtest.h>

#include "CountUpLabel.h"
#include "DataManager.h"
#include "PieceFixture.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;

class CountUpLabelTest : public PieceTest {
protected:
    // A dial that cannot be created comes back as null and leaves the view untouched, so a test
    // can check for it. By default there is no answer and the dial is number 0 of a view; type and
    // number both go into the key of its memory.
    CountUpLabel* build(const ValueMap& entry, const Value& answer = Value(), int number = 0,
                        CountLabelType type = CountLabelTypeView) {
        CountUpLabel* dial = CountUpLabel::create(entry, answer, kViewSize, type, number);
        if (dial)
            view->addChild(dial);
        return dial;
    }
    // The texts shown after each of `steps` taps.
    static std::vector<std::string> step(CountUpLabel* dial, int steps) {
        std::vector<std::string> shown;
        for (int i = 0; i < steps; ++i) {
            dial->countUp();
            shown.push_back(dial->getString());
        }
        return shown;
    }
};

Value texts(std::initializer_list<const char*> items) {
    engine::ValueVector values;
    for (const char* item : items)
        values.emplace_back(item);
    return Value(values);
}

// The code shows once flag 213 is set, so the same answer serves for the time before and after
// solving. "secure" is needed as well: without it a dial keeps to its list even with the flag set.
Value solvedAnswer(const char* code) {
    return Value(map({{"answer", Value(code)}, {"secure", Value(true)}, {"enFlagID", Value(213)}}));
}

TEST_F(CountUpLabelTest, StepsThroughItsTextsFromTheFirst) {
    struct Case {
        const char* name;
        ValueMap entry;
        std::string first;
        std::vector<std::string> steps;
    };
    // In P, Q, P, R the second P is looked up as place 0, so Q follows again and R is never
    // reached.
    const Case cases[] = {
        {"no list: the digits", map({}), "0", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
        {"a list", map({{"strings", texts({"A", "B", "C"})}}), "A", {"B", "C", "A"}},
        {"a repeated text: the first one is found",
         map({{"strings", texts({"P", "Q", "P", "R"})}}),
         "P",
         {"Q", "P", "Q", "P"}},
        {"an empty list stays as it is", map({{"strings", texts({})}}), "0", {"0", "0"}},
    };
    for (const Case& c : cases) {
        CountUpLabel* dial = build(c.entry);
        ASSERT_NE(dial, nullptr) << c.name;
        EXPECT_EQ(dial->getString(), c.first) << c.name;
        EXPECT_EQ(step(dial, static_cast<int>(c.steps.size())), c.steps) << c.name;
    }
}

TEST_F(CountUpLabelTest, PlacesAndColoursItselfFromItsEntry) {
    struct Case {
        const char* name;
        ValueMap entry;
        engine::Vec2 position;
        float fontSize;
        engine::Color4B color;
    };
    // The second case tells width from height: a y of 1.0 gives 640, where the view's height would
    // give 704. The last one shows that upper and lower case matter in "textColor", since "White"
    // ends up black.
    const Case cases[] = {
        // Both coordinates are fractions of the owner's width, 640.
        {"fixture dial", entry("labelSupplements", 0), engine::Vec2(64, 320), 32, engine::Color4B::WHITE},
        {"black by default", map({{"x", Value(0.5)}, {"y", Value(1.0)}}), engine::Vec2(320, 640), 0,
         engine::Color4B::BLACK},
        {"only exactly white", map({{"textColor", Value("White")}}), engine::Vec2(0, 0), 0,
         engine::Color4B::BLACK},
    };
    for (const Case& c : cases) {
        CountUpLabel* dial = build(c.entry);
        ASSERT_NE(dial, nullptr) << c.name;
        EXPECT_EQ(dial->getPosition(), c.position) << c.name;
        EXPECT_FLOAT_EQ(dial->getFontSize(), c.fontSize) << c.name;
        EXPECT_EQ(dial->getTextColor(), c.color) << c.name;
        EXPECT_EQ(dial->getFontName(), "fonts/TanukiMagic.ttf") << c.name;
    }
}

TEST_F(CountUpLabelTest, AFontThatCannotBeFoundGivesNoDial) {
    EXPECT_EQ(build(map({{"fontPath", Value("fonts/absent.ttf")}})), nullptr);
    EXPECT_TRUE(app->logged("fonts/absent.ttf"));
}

TEST_F(CountUpLabelTest, ATextSetByARoomScriptStepsOnFromTheStartOfTheList) {
    CountUpLabel* dial = build(map({{"strings", texts({"A", "B", "C"})}}));
    // With three texts an unknown one counts as place 3, and (3 + 1) % 3 = 1 leads to "B", not to
    // "A".
    dial->setString("Z");
    EXPECT_EQ(dial->getString(), "Z");
    dial->countUp();  // "Z" is in no place of the list: it counts as the place after the last
    EXPECT_EQ(dial->getString(), "B");
}

TEST_F(CountUpLabelTest, PlaysItsSoundOnEachStep) {
    CountUpLabel* dial = build(map({}));
    dial->setPlaySE("piece_dial.mp3");
    takeEffects();
    step(dial, 2);
    EXPECT_EQ(takeEffects(), (std::vector<std::string>{"piece_dial.mp3", "piece_dial.mp3"}));
}

TEST_F(CountUpLabelTest, MemoryKeepsThePositionUnderTheOwnersKey) {
    // The key is made of the owner's type, the owner's ID and the dial's number: back 12 and dial
    // 2 give "label_0_12_2", item 7 and dial 1 give "label_1_7_1". The owner therefore has to be
    // set before the dial is built. The value kept is the index in the list, not the text.
    data->setNowBack(12, ReplaceTypeReload);
    const ValueMap remembering = map({{"memory", Value(true)}});
    CountUpLabel* third = build(remembering, Value(), 2);
    step(third, 2);
    EXPECT_EQ(data->getTemporaryFlag("label_0_12_2").asInt(), 2);
    EXPECT_EQ(build(remembering, Value(), 2)->getString(), "2") << "a rebuilt view shows it again";
    EXPECT_EQ(build(map({}), Value(), 2)->getString(), "0") << "a dial without memory does not read it";

    data->setShowingItemID(7);
    CountUpLabel* itemDial = build(remembering, Value(), 1, CountLabelTypePopUp);
    EXPECT_EQ(itemDial->getTemporaryKey(), "label_1_7_1");
    step(itemDial, 1);
    EXPECT_EQ(data->getTemporaryFlag("label_1_7_1").asInt(), 1);

    // Clears the 2 stored above; with it still there, the null check at the end would fail
    // whatever the dial without memory does. Back 12 is set again so that the key checked is the
    // one this dial would use.
    data->resetAllData(false);
    data->setNowBack(12, ReplaceTypeReload);
    step(build(map({}), Value(), 2), 3);
    EXPECT_TRUE(data->getTemporaryFlag("label_0_12_2").isNull()) << "without memory nothing is written";
}

TEST_F(CountUpLabelTest, TheFlagListReplacesTheListOnceItsFlagIsSet) {
    const ValueMap dial =
        map({{"strings", texts({"A", "B"})},
             {"stringsWithFlag", Value(map({{"flag", Value(214)}, {"values", texts({"7", "8"})}}))},
             {"memory", Value(true)}});
    CountUpLabel* before = build(dial);
    // The second tap brings the remembered index back to 0. The dial built after the flag is set
    // has the same key, so it starts at "7" and its taps give "8" and "7".
    EXPECT_EQ(step(before, 2), (std::vector<std::string>{"B", "A"}));
    data->setEnableFlag(214);
    EXPECT_EQ(step(build(dial), 2), (std::vector<std::string>{"8", "7"}));
}

TEST_F(CountUpLabelTest, ARememberedIndexPastTheListIsNotShown) {
    // Remembered from the longer list; the list chosen now has two texts.
    data->setTemporaryFlag("label_0_20_0", 2);
    // A list of two has the places 0 and 1, so the remembered 2 is refused: the dial starts at its
    // first text and the key is logged.
    CountUpLabel* dial = build(map({{"strings", texts({"X", "Y"})}, {"memory", Value(true)}}));
    EXPECT_EQ(dial->getString(), "X");
    EXPECT_TRUE(app->logged("label_0_20_0"));
}

TEST_F(CountUpLabelTest, ASolvedDialShowsItsPartOfTheSolution) {
    // A remembered place for dial 0, which would show "1" from the digits. The "first dial" case
    // below has memory on and still shows "B", so the solution wins over the memory.
    data->setTemporaryFlag("label_0_20_0", 1);
    const ValueMap ownText = entry("labelSupplements", 1);  // "secure" text "OK" under flag 215
    EXPECT_EQ(build(ownText, solvedAnswer("B7"), 1)->getString(), "0") << "neither flag set: the digits";
    data->setEnableFlag(215);
    EXPECT_EQ(build(ownText, solvedAnswer("B7"), 1)->getString(), "OK");

    struct Case {
        const char* name;
        const char* code;
        int number;
        std::string shown;
    };
    const Case cases[] = {
        {"the dial's own character", "B7X", 2, "X"},
        {"first dial", "B7X", 0, "B"},
        {"a code shorter than the dials", "B7", 2, ""},
    };
    // From here on the answer counts as solved, and a dial shows the character at its own number.
    // Dial 2 takes "X" from "B7X", while "B7" has no third character and leaves the text empty.
    data->setEnableFlag(213);
    for (const Case& c : cases) {
        CountUpLabel* dial = build(map({{"memory", Value(true)}}), solvedAnswer(c.code), c.number);
        EXPECT_EQ(dial->getString(), c.shown) << c.name;
        // The entry asks for memory, but a solved dial has it switched off.
        EXPECT_FALSE(dial->getMemory()) << c.name;
        dial->countUp();  // a solved dial has no list: the tap changes nothing
        EXPECT_EQ(dial->getString(), c.shown) << c.name;
    }
    EXPECT_EQ(build(map({}), Value(map({{"answer", Value("B7")}, {"enFlagID", Value(213)}})))->getString(),
              "0")
        << "an answer map that is not secure";
}

}  // namespace
}  // namespace pieces_test
