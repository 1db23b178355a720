#include <gtest/gtest.h>

#include <string>

#include "ValueHelper.h"
#include "engine/platform/Plist.h"
#include "tests/support/NestingBound.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

Value list(std::initializer_list<Value> elements) {
    return Value(ValueVector(elements));
}

}  // namespace

TEST(ValueHelperDump, ScalarsAndEmptyContainers) {
    struct Case {
        const char* name;
        Value value;
        unsigned depth;
        const char* expected;
    };
    // Depth has no effect on scalars: -12 at depth 3 gets no indent. The closing line of a
    // container stands four spaces in for each level above the first, so depth 3 gives eight
    // spaces and depth 1 none. Depth is unsigned, so depth 0 must also give none instead of
    // wrapping round to a huge indent. An unsigned value yields an empty text, without even a line
    // end.
    const Case cases[] = {
        {"none", Value(), 0, "NONE,\n"},
        {"byte", Value(static_cast<unsigned char>('A')), 0, "BYTE(A),\n"},
        {"integer", Value(-12), 3, "INTEGER(-12),\n"},
        {"float", Value(1.5f), 0, "FLOAT(1.500000),\n"},
        {"double", Value(0.25), 0, "DOUBLE(0.250000),\n"},
        {"true", Value(true), 0, "BOOLEAN(true),\n"},
        {"false", Value(false), 2, "BOOLEAN(false),\n"},
        {"string", Value("あいう"), 0, "STRING(あいう),\n"},
        {"unsigned has no dump", Value(7u), 0, ""},
        {"empty list at depth 1", Value(ValueVector{}), 1, "VECTOR(0)(\n),\n"},
        {"empty list at depth 0", Value(ValueVector{}), 0, "VECTOR(0)(\n),\n"},
        {"empty list at depth 3", Value(ValueVector{}), 3, "VECTOR(0)(\n        ),\n"},
        {"empty map", Value(ValueMap{}), 1, "MAP(0){\n},\n"},
        {"empty int map", Value(ValueMapIntKey{}), 1, "INT_KEY_MAP(0){\n},\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueHelper::getDumpString(c.value, c.depth), c.expected) << c.name;
}

TEST(ValueHelperDump, NestedContainersIndentByDepth) {
    // Contents are indented by four spaces per level and nested values are dumped one level
    // deeper. From depth 1 the key stands at four spaces, the list's elements at eight, and the
    // list's closing line back at four.
    const Value tree(ValueMap{{"a", list({Value(1), Value(true)})}});
    EXPECT_EQ(ValueHelper::getDumpString(tree, 1),
              "MAP(1){\n"
              "    \"a\": VECTOR(2)(\n"
              "        INTEGER(1),\n"
              "        BOOLEAN(true),\n"
              "    ),\n"
              "},\n");
    // At depth 0 the contents and the closing line stand at the margin.
    EXPECT_EQ(ValueHelper::getDumpString(list({Value("x")}), 0), "VECTOR(1)(\nSTRING(x),\n),\n");
    // Integer keys are printed in quotes like text keys, and -1 comes out ahead of 7 although it
    // is listed after it here.
    const Value intKeys(ValueMapIntKey{{7, Value("seven")}, {-1, Value()}});
    EXPECT_EQ(ValueHelper::getDumpString(intKeys, 1),
              "INT_KEY_MAP(2){\n"
              "    \"-1\": NONE,\n"
              "    \"7\": STRING(seven),\n"
              "},\n");
}

TEST(ValueHelperEquality, Cases) {
    struct Case {
        const char* name;
        Value a;
        Value b;
        bool expected;
    };
    // Lists of equal size match when their elements can be found in each other, without counting:
    // 1, 1, 2 equals 1, 2, 2. A different size is enough to make them unequal. Numbers are not
    // converted, so integer 1 and float 1 differ. An unsigned value has no match at all, not even
    // one with the same number.
    const Case cases[] = {
        {"integer against float of the same number", Value(1), Value(1.0f), false},
        {"equal texts", Value("a"), Value("a"), true},
        {"texts differ in a byte", Value("a"), Value("b"), false},
        {"two nulls", Value(), Value(), true},
        {"unsigned never equals itself", Value(3u), Value(3u), false},
        {"lists in another order", list({Value(1), Value(2)}), list({Value(2), Value(1)}), true},
        {"repeats are not counted", list({Value(1), Value(1), Value(2)}),
         list({Value(1), Value(2), Value(2)}), true},
        {"lists of other sizes", list({Value(1), Value(2)}), list({Value(1), Value(2), Value(3)}), false},
        {"two empty maps", Value(ValueMap{}), Value(ValueMap{}), true},
        {"maps with one nested value apart",
         Value(ValueMap{{"k", Value(ValueMap{{"n", Value(1)}})}, {"z", Value(true)}}),
         Value(ValueMap{{"k", Value(ValueMap{{"n", Value(2)}})}, {"z", Value(true)}}), false},
        {"maps with other keys", Value(ValueMap{{"a", Value(1)}}), Value(ValueMap{{"b", Value(1)}}), false},
        {"nested lists compare without order", Value(ValueMap{{"k", list({Value("x"), Value("y")})}}),
         Value(ValueMap{{"k", list({Value("y"), Value("x")})}}), true},
        {"int-keyed maps", Value(ValueMapIntKey{{1, Value(2)}}), Value(ValueMapIntKey{{1, Value(2)}}), true},
        {"int-keyed maps with other keys", Value(ValueMapIntKey{{1, Value(2)}}),
         Value(ValueMapIntKey{{2, Value(2)}}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueHelper::isEqual(c.a, c.b), c.expected) << c.name;
        // The swapped call guards the search inside lists. If only one side's elements were looked
        // up, 1, 1 would match 1, 2 in one direction and not in the other.
        EXPECT_EQ(ValueHelper::isEqual(c.b, c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(ValueHelperEquality, OrderedListsKeepTheirOrder) {
    const ValueVector forward{Value(1), Value(2)};
    const ValueVector backward{Value(2), Value(1)};
    // With true as the third argument elements are compared position by position; with false the
    // same pair counts as equal.
    EXPECT_FALSE(ValueHelper::isEqualVector(forward, backward, true));
    EXPECT_TRUE(ValueHelper::isEqualVector(forward, backward, false));
    EXPECT_TRUE(ValueHelper::isEqualVector(forward, forward, true));
}

TEST(ValueHelperKeys, PresenceNotValue) {
    // A key that holds a null value still counts as present, so callers cannot take presence as
    // proof of a usable value.
    const ValueMap map{{"empty", Value()}, {"zero", Value(0)}};
    EXPECT_TRUE(ValueHelper::isExistsKey(map, "empty"));
    EXPECT_TRUE(ValueHelper::isExistsKey(map, "zero"));
    EXPECT_FALSE(ValueHelper::isExistsKey(map, "missing"));
    const ValueMapIntKey intMap{{0, Value()}};
    EXPECT_TRUE(ValueHelper::isExistsKey(intMap, 0));
    EXPECT_FALSE(ValueHelper::isExistsKey(intMap, 1));
    EXPECT_TRUE(ValueHelper::isContainsValue({Value("a"), Value(2)}, Value(2)));
    // A search for null in an empty list must fail, so "nothing there" is not confused with "a
    // null is there".
    EXPECT_FALSE(ValueHelper::isContainsValue({}, Value()));
}

// A tree as deep as the property-list reader allows is dumped and compared on a small stack.
TEST(ValueHelperDepth, ATreeAtTheBoundIsDumpedAndComparedOnASmallStack) {
    const auto tree =
        engine::Plist::parse(testing_support::nestedPlistDocument(testing_support::kNestingBound));
    ASSERT_TRUE(tree.has_value());
    const Value same = *tree;
    testing_support::runOnStackOf(testing_support::kSmallStackBytes, [&tree, &same] {
        const std::string dump = ValueHelper::getDumpString(*tree, 0);
        EXPECT_EQ(
            dump.rfind("MAP(2){\n\"leaf\": INTEGER(1),\n\"next\": VECTOR(2)(\n    STRING(level 2),\n", 0),
            0u);
        // The level at 256 is dumped at depth 255: its contents at 255 units, its closing line at 254.
        const std::string innermost = std::string(4 * 254, ' ') + "\"next\": VECTOR(1)(\n" +
                                      std::string(4 * 255, ' ') + "STRING(level 256),\n" +
                                      std::string(4 * 254, ' ') + "),\n";
        EXPECT_NE(dump.find(innermost), std::string::npos);
        EXPECT_EQ(dump.size() - dump.rfind("},\n"), 3u) << "the root's closing line ends the dump";
        EXPECT_TRUE(ValueHelper::isEqual(*tree, same));
    });
}
