// Reading custom action keys: whole keys, prefixes, the one argument character and the numbers
// the view and the close-up read.
#include <gtest/gtest.h>

#include "ActionKey.h"

namespace {

// Reads each key in three ways against one prefix. The argument is the single character after the
// prefix and its underscore, so "ball_12" gives "1". The digit is 0 for a letter as well as for no
// argument, so 0 alone does not tell them apart.
TEST(ActionKeyTest, PrefixesAndTheirArgument) {
    struct Case {
        const char* key;
        const char* prefix;
        bool matches;
        const char* argument;
        int digit;
    };
    // "Ball_1" shows that case counts for the match, yet its argument is still "1": argument goes
    // by the prefix's length and does not check the match, so callers need hasPrefix first.
    const Case cases[] = {
        {"ball_1", "ball", true, "1", 1},
        {"ball_x", "ball", true, "x", 0},
        {"ball_", "ball", true, "", 0},
        {"ball", "ball", true, "", 0},
        {"ball_12", "ball", true, "1", 1},
        {"axe", "axe", true, "", 0},
        {"axe_anything", "axe", true, "a", 0},
        {"ax", "axe", false, "", 0},
        {"", "axe", false, "", 0},
        {"reserve_o", "reserve", true, "o", 0},
        {"reserve_7", "reserve", true, "7", 7},
        {"disk_1", "disk", true, "1", 1},
        {"Ball_1", "ball", false, "1", 1},
        // The other rooms' prefixes read the same way, whatever their length.
        {"handle_1", "handle", true, "1", 1},
        {"egg_", "egg", true, "", 0},
        {"money_2", "money", true, "2", 2},
        {"pig_7", "pig", true, "7", 7},
        {"piano_x", "piano", true, "x", 0},
        {"light", "light", true, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActionKey::hasPrefix(c.key, c.prefix), c.matches) << c.key << " / " << c.prefix;
        EXPECT_EQ(ActionKey::argument(c.key, c.prefix), c.argument) << c.key;
        EXPECT_EQ(ActionKey::digitArgument(c.key, c.prefix), c.digit) << c.key;
    }
}

TEST(ActionKeyTest, NumbersAfterThePrefixAndTheLastDigit) {
    struct Case {
        const char* key;
        const char* prefix;
        int number;
        int lastDigit;
    };
    const Case cases[] = {
        {"rotate_12", "rotate", 12, 2}, {"rotateX", "rotate", 0, 0},  {"rotate_", "rotate", 0, 0},
        {"rotate", "rotate", 0, 0},     {"order_3", "order", 3, 3},   {"switch_7a", "switch", 7, 0},
        {"slider_-1", "slider", -1, 1}, {"label_12", "label", 12, 2}, {"label_x", "label", 0, 0},
        {"label", "label", 0, 0},       {"", "label", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ActionKey::numberArgument(c.key, c.prefix), c.number) << c.key;
        EXPECT_EQ(ActionKey::lastDigit(c.key), c.lastDigit) << c.key;
    }
}

// "train_1" would pass as a prefix match but not as a whole key.
TEST(ActionKeyTest, WholeKeysMatchOnlyThemselves) {
    EXPECT_TRUE(ActionKey::isWhole("train", "train"));
    EXPECT_FALSE(ActionKey::isWhole("train_1", "train"));
    EXPECT_FALSE(ActionKey::isWhole("trai", "train"));
    EXPECT_FALSE(ActionKey::isWhole("", "train"));
}

}  // namespace
