#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(ValueConversion, TextToIntFollowsAtoi) {
    struct Case {
        const char* text;
        // The lowest int appears below as -2147483647 - 1, because 2147483648 does not fit an int
        // and its negation would have a wider type.
        int expected;
    };
    // Leading white space is skipped, then one sign and the digits up to the first other character
    // are read. In "- 4" the space after the sign ends the number before it starts, so the result
    // is 0. Numbers out of range stop at the nearest limit, a case the C standard leaves undefined
    // for atoi.
    const Case cases[] = {
        {"7", 7},
        {"  42", 42},
        {"-3", -3},
        {"+5", 5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"\t\n9", 9},
        {"- 4", 0},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(c.text).asInt(), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(ValueConversion, AbsentReadsAsEmpty) {
    const ValueMap map;
    const Value& absent = map.empty() ? Value::Null : Value::Null;
    EXPECT_EQ(absent.asInt(), 0);
    EXPECT_EQ(absent.asString(), "");
    EXPECT_FALSE(absent.asBool());
    EXPECT_TRUE(absent.asValueMap().empty());
    EXPECT_TRUE(absent.asValueVector().empty());
    EXPECT_EQ(Value(3).asString(), "3");
    EXPECT_TRUE(Value(1).asBool());
    EXPECT_EQ(Value(true).asInt(), 1);
}

TEST(ValueConversion, LookupNeverInserts) {
    ValueMap inner{{"a", Value(1)}};
    const Value map(inner);
    EXPECT_TRUE(map["missing"].isNull());
    EXPECT_EQ(map["a"].asInt(), 1);
    // Still one entry after the failed lookup, where std::map's operator[] would have added
    // "missing".
    EXPECT_EQ(map.asValueMap().size(), 1u);
    // An index asks for a list item, and a map has none, so the answer is null even though the map
    // is not empty.
    EXPECT_TRUE(map.at(0).isNull());
}

TEST(ValueCopy, CopiesAreDeep) {
    Value original(ValueVector{Value(ValueMap{{"k", Value("v")}})});
    Value copy = original;
    // Changes a map inside a list, so storage shared at either level would show up in the
    // original.
    copy.mutableVector()[0].mutableMap()["k"] = Value("changed");
    EXPECT_EQ(original.at(0)["k"].asString(), "v");
    EXPECT_FALSE(original == copy);
}

TEST(ValueConversion, EveryKindToEveryScalar) {
    struct Case {
        const char* name;
        Value value;
        int64_t asInt64;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    const Case cases[] = {
        {"null", Value(), 0, 0, false, ""},
        {"true", Value(true), 1, 1, true, "true"},
        {"false", Value(false), 0, 0, false, "false"},
        {"byte", Value(static_cast<unsigned char>(65)), 65, 65, true, "65"},
        {"integer", Value(-12), -12, -12, true, "-12"},
        {"zero", Value(0), 0, 0, false, "0"},
        {"epoch past 2038", Value(4102444800LL), 4102444800LL, 4102444800.0, true, "4102444800"},
        {"unsigned", Value(4000000000u), 4000000000LL, 4000000000.0, true, "4000000000"},
        {"unsigned past the largest int64", Value(std::numeric_limits<uint64_t>::max()),
         std::numeric_limits<int64_t>::max(), 18446744073709551615.0, true, "18446744073709551615"},
        {"unsigned zero", Value(uint64_t{0}), 0, 0, false, "0"},
        {"float", Value(2.5f), 2, 2.5, true, "2.5"},
        {"double truncates toward zero", Value(-3.75), -3, -3.75, true, "-3.75"},
        {"not a number", Value(std::nan("")), 0, std::nan(""), true, "nan"},
        {"text number", Value("42"), 42, 42, true, "42"},
        {"text real", Value("0.5"), 0, 0.5, true, "0.5"},
        {"text zero", Value("0"), 0, 0, false, "0"},
        {"text false", Value("false"), 0, 0, false, "false"},
        {"empty text", Value(""), 0, 0, false, ""},
        {"text word", Value("yes"), 0, 0, true, "yes"},
        {"list", Value(ValueVector{Value(1)}), 0, 0, false, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt64(), c.asInt64) << c.name;
        if (std::isnan(c.asDouble)) {
            EXPECT_TRUE(std::isnan(c.value.asDouble())) << c.name;
        } else {
            EXPECT_EQ(c.value.asDouble(), c.asDouble) << c.name;
        }
        EXPECT_EQ(c.value.asBool(), c.asBool) << c.name;
        EXPECT_EQ(c.value.asString(), c.asString) << c.name;
    }
}

TEST(ValueConversion, WideNumbersClampToInt) {
    struct Case {
        Value value;
        int expected;
    };
    const Case cases[] = {
        {Value(4102444800LL), 2147483647},
        {Value(-4102444800LL), -2147483647 - 1},
        {Value(1e30), 2147483647},
        {Value(-1e30), -2147483647 - 1},
        {Value(4000000000u), 2147483647},
        {Value("-99999999999999999999999"), -2147483647 - 1},
        {Value(uint64_t{1} << 63), 2147483647},
        {Value(2147483647), 2147483647},
        {Value(-2147483647 - 1), -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt(), c.expected) << c.value.getDescription();
    }
    EXPECT_EQ(Value("99999999999999999999999").asInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Value("-9223372036854775808").asInt64(), std::numeric_limits<int64_t>::min());
}

TEST(ValueConversion, FloatStaysFloat) {
    // The kind is checked as well as the number: 0.1f widened to double and back gives the same
    // float, so the next check alone would not notice a lost kind.
    EXPECT_EQ(Value(0.1f).getType(), Value::Type::FLOAT);
    EXPECT_EQ(Value(0.1f).asFloat(), 0.1f);
    EXPECT_EQ(Value(0.1).getType(), Value::Type::DOUBLE);
    EXPECT_EQ(Value("1.5").asFloat(), 1.5f);
    // 0.5 is exact in both types, so only the kind can make the two differ.
    EXPECT_FALSE(Value(0.5f) == Value(0.5)) << "a float and a double are different kinds";
}

TEST(ValueKinds, ByteAndUnsignedAreKindsOfTheirOwn) {
    EXPECT_EQ(Value(static_cast<unsigned char>(1)).getType(), Value::Type::BYTE);
    EXPECT_EQ(Value(1u).getType(), Value::Type::UNSIGNED);
    EXPECT_EQ(Value(1).getType(), Value::Type::INTEGER);
    EXPECT_EQ(Value(1LL).getType(), Value::Type::INTEGER);
    EXPECT_TRUE(Value(1u).isNumber());
    EXPECT_TRUE(Value(static_cast<unsigned char>(1)).isNumber());
    EXPECT_FALSE(Value("1").isNumber());
    EXPECT_FALSE(Value(1u) == Value(1));
    EXPECT_TRUE(Value(1u) == Value(1u));
    EXPECT_EQ(Value(std::numeric_limits<uint64_t>::max()).getType(), Value::Type::UNSIGNED);
    EXPECT_TRUE(Value(std::numeric_limits<uint64_t>::max()) == Value(18446744073709551615ull));
    EXPECT_FALSE(Value(std::numeric_limits<uint64_t>::max()) ==
                 Value(std::numeric_limits<uint64_t>::max() - 1))
        << "the whole 64 bits are kept";
}

TEST(ValueCollections, WrongKindsReadAsEmptyAndMutableAccessConverts) {
    Value number(5);
    EXPECT_TRUE(number.asValueMap().empty());
    EXPECT_TRUE(number.asValueVector().empty());
    EXPECT_TRUE(number.asIntKeyMap().empty());
    EXPECT_TRUE(number["key"].isNull());
    EXPECT_TRUE(number.at(3).isNull());
    EXPECT_EQ(number.getType(), Value::Type::INTEGER) << "reading never changes the value";

    // Asking for a mutable map turns the number into a map and gives up the 5, unlike the reads
    // above.
    number.mutableMap()["a"] = Value(1);
    EXPECT_EQ(number.getType(), Value::Type::MAP);
    EXPECT_EQ(number["a"], Value(1));

    Value list(ValueVector{Value(1), Value(2)});
    EXPECT_EQ(list.at(1), Value(2));
    // Index 2 is one past the end of a list of two and reads as null instead of failing.
    EXPECT_TRUE(list.at(2).isNull());
    EXPECT_TRUE(list["a"].isNull());

    const engine::ValueMapIntKey byId{{3, Value("three")}};
    EXPECT_EQ(engine::valueAt(byId, 3), Value("three"));
    EXPECT_TRUE(engine::valueAt(byId, 4).isNull());
    // Looking for 4 above must not have added it.
    EXPECT_EQ(byId.size(), 1u);
}

TEST(ValueDescription, IsOneLineOfJson) {
    struct Case {
        const char* name;
        Value value;
        const char* expected;
    };
    const Case cases[] = {
        {"null", Value(), "null"},
        {"booleans", Value(ValueVector{Value(true), Value(false)}), "[true, false]"},
        {"integers", Value(ValueVector{Value(-1), Value(4102444800LL), Value(7u)}), "[-1, 4102444800, 7]"},
        {"unsigned past the largest int64", Value(std::numeric_limits<uint64_t>::max()),
         "18446744073709551615"},
        {"reals keep a point", Value(ValueVector{Value(2.0), Value(0.25f), Value(1e300)}),
         "[2.0, 0.25, 1e+300]"},
        {"non-finite reals as text", Value(ValueVector{Value(std::nan("")), Value(-HUGE_VAL)}),
         "[\"nan\", \"-inf\"]"},
        {"escaped text", Value("a\"b\\c\nd\te\x01"), "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
        {"UTF-8 as it is", Value("\u65E5\u672C"), "\"\u65E5\u672C\""},
        {"sorted map", Value(ValueMap{{"b", Value(1)}, {"a", Value(ValueMap{})}}), "{\"a\": {}, \"b\": 1}"},
        {"int-keyed map", Value(engine::ValueMapIntKey{{2, Value("x")}}), "{\"2\": \"x\"}"},
        {"empty list", Value(ValueVector{}), "[]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.getDescription(), c.expected) << c.name;
    }
}

TEST(ValueCopy, AssigningAPartOfItselfKeepsThePart) {
    const Value tree(ValueMap{
        {"list", Value(ValueVector{Value(42), Value(ValueVector{Value(7)})})},
        {"map", Value(ValueMap{{"text", Value("a text long enough to live on the heap")}})},
    });
    struct Case {
        const char* name;
        // Takes its Value by value, so each case changes a copy of its own and the tree stays
        // whole for the next one.
        Value (*walk)(Value);
        Value expected;
    };
    const Case cases[] = {
        {"copy of a number inside",
         [](Value v) {
             // The source lies inside the value being assigned. Freeing the old contents before
             // the new ones are taken would read memory that is already gone.
             v = v["list"].at(0);
             return v;
         },
         Value(42)},
        {"copy of a list inside",
         [](Value v) {
             v = v["list"].at(1);
             return v;
         },
         Value(ValueVector{Value(7)})},
        {"copy down two levels",
         [](Value v) {
             v = v["map"];
             // After the first assignment v is the inner map itself, so "text" is now looked up at
             // the top level.
             v = v["text"];
             return v;
         },
         Value("a text long enough to live on the heap")},
        {"move of a list inside",
         [](Value v) {
             // The list is moved out of a map that this same assignment then destroys, so it must
             // be taken out first.
             v = std::move(v.mutableMap()["list"]);
             return v;
         },
         Value(ValueVector{Value(42), Value(ValueVector{Value(7)})})},
        {"move of a text inside",
         [](Value v) {
             v = std::move(v.mutableMap()["map"].mutableMap()["text"]);
             return v;
         },
         Value("a text long enough to live on the heap")},
        {"self",
         [](Value v) {
             Value& same = v;
             v = same;
             // Moving a value onto itself must leave it unchanged. That is stricter than the
             // standard library, which promises only a valid state for most of its own types.
             v = std::move(same);
             return v;
         },
         tree},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.walk(tree), c.expected) << c.name;
    }
}

TEST(ValueConversion, TextToRealReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    // Only one sign is read, so "+-1" gives 0. A comma never counts as the decimal point, so "0,5"
    // stops after the 0. A number too large for a double becomes infinity. The finite results are
    // exact in binary, so plain equality is enough.
    const Case cases[] = {
        {"0.5", 0.5},  {"  1.25", 1.25}, {"+2.5", 2.5}, {"-0.25abc", -0.25},
        {"1e3", 1000}, {".5", 0.5},      {"7", 7},      {"abc", 0},
        {"", 0},       {"+-1", 0},       {"- 1", 0},    {"1e999", HUGE_VAL},
        {"0,5", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(c.text).asDouble(), c.expected) << "text \"" << c.text << "\"";
        EXPECT_EQ(Value(c.text).asFloat(), static_cast<float>(c.expected)) << "text \"" << c.text << "\"";
    }
    // The words for infinity and NaN are read as numbers too, unlike "abc" above.
    EXPECT_TRUE(std::isinf(Value("inf").asDouble()));
    EXPECT_TRUE(std::isnan(Value("nan").asDouble()));
}

// The map's operations against std::map on the same random steps: same answers, same contents
// in the same order after every step.
TEST(ValueMapOrder, BehavesAsAnOrderedMapUnderRandomSteps) {
    ValueMap map;
    std::map<std::string, Value, std::less<>> model;
    // The fixed seed makes a failing step repeatable. The numbers are used through % and not
    // through a standard distribution, whose results may differ between libraries.
    std::mt19937 random(7);
    // Only nine keys, so steps often meet a key that is already there. "10" sorts before "9" as
    // text, the empty key comes first, and the key with high bytes must sort after "z", which
    // fails if bytes are compared as signed.
    const auto key = [&random] {
        static const char* const kKeys[] = {
            "", "a", "b", "ab", "10", "9", "z", "\xE6\x97\xA5", "long key past sixteen"};
        return std::string(kKeys[random() % std::size(kKeys)]);
    };
    for (int step = 0; step < 2000; ++step) {
        const std::string k = key();
        const Value v(static_cast<int>(random() % 100));
        switch (random() % 7) {
            case 0:
                map[k] = v;
                model[k] = v;
                break;
            case 1:
                // Keeps the value already stored under the key. The returned flag says whether an
                // entry was added, and the comparison after the switch shows whether the value was
                // left alone.
                ASSERT_EQ(map.try_emplace(k, v).second, model.try_emplace(k, v).second) << step;
                break;
            case 2:
                ASSERT_EQ(map.insert({k, v}).second, model.insert({k, v}).second) << step;
                break;
            case 3:
                // Here an existing value is replaced, and the flag is false although the map has
                // changed.
                ASSERT_EQ(map.insert_or_assign(k, v).second, model.insert_or_assign(k, v).second) << step;
                break;
            case 4:
                ASSERT_EQ(map.erase(k), model.erase(k)) << step;
                break;
            case 5:
                if (auto found = map.find(k); found != map.end()) {
                    map.erase(found);
                    model.erase(k);
                }
                break;
            default:
                // Reached for 6. It only reads: count, contains and at must agree, and at throws
                // for an absent key where a lookup in a Value answers null.
                ASSERT_EQ(map.count(k), model.count(k)) << step;
                ASSERT_EQ(map.contains(k), model.count(k) == 1) << step;
                if (model.count(k))
                    ASSERT_EQ(map.at(k), model.at(k)) << step;
                else
                    ASSERT_THROW(map.at(k), std::out_of_range) << step;
        }
        ASSERT_EQ(map.size(), model.size()) << step;
        // Compares entry by entry in iteration order, so a right set of entries in the wrong order
        // fails too.
        ASSERT_TRUE(std::equal(
            map.begin(), map.end(), model.begin(), model.end(),
            [](const auto& a, const auto& b) { return a.first == b.first && a.second == b.second; }))
            << "step " << step;
    }
}

// An insertion may take its value from the same map, as with std::map, although making the new
// entry moves the one the value was taken from: by one place, or to a new block when the map
// grows.
TEST(ValueMapInsertion, AValueTakenFromTheSameMapIsTheOneStored) {
    struct Case {
        const char* name;
        void (*insert)(ValueMap&);
    };
    const Case cases[] = {
        {"map[a] = map[c]", [](ValueMap& map) { map["a"] = map["c"]; }},
        {"map[a] = map.at(c)", [](ValueMap& map) { map["a"] = map.at("c"); }},
        {"insert_or_assign", [](ValueMap& map) { map.insert_or_assign("a", map.at("c")); }},
        {"try_emplace", [](ValueMap& map) { map.try_emplace("a", map.at("c")); }},
        {"emplace", [](ValueMap& map) { map.emplace("a", map["c"]); }},
        {"insert",
         [](ValueMap& map) {
             map.insert({"a", map.at("c")});
         }},
    };
    const Value c(ValueMap{{"text", Value("the value of c, long enough to live on the heap")},
                           {"list", Value(ValueVector{Value(1), Value(ValueVector{Value(2)})})}});
    for (const Case& each : cases) {
        for (const bool grows : {true, false}) {
            ValueMap map{{"b", Value("the value of b, long enough to live on the heap")}, {"c", c}};
            if (!grows)
                map.reserve(8);
            each.insert(map);
            EXPECT_EQ(map.size(), 3u) << each.name;
            EXPECT_EQ(engine::valueAt(map, "a"), c) << each.name << (grows ? ", the map growing" : "");
            EXPECT_EQ(engine::valueAt(map, "c"), c) << each.name << (grows ? ", the map growing" : "");
        }
    }
    ValueMap moved{{"b", Value(1)}, {"c", c}};
    moved["a"] = std::move(moved["c"]);
    EXPECT_EQ(engine::valueAt(moved, "a"), c) << "a value moved from the same map";
    EXPECT_EQ(moved.size(), 3u);
}

TEST(ValueMapOrder, EntriesInAnyOrderKeepTheLaterOfTwoEqualKeys) {
    using Entries = ValueMap::container_type;
    struct Case {
        const char* name;
        Entries entries;
        ValueMap expected;
    };
    // Entries are sorted by key as text, and of equal keys the last one given wins. In "duplicates
    // apart" the values for "b" come as 1, 2 and 3, so 3 stays, placed after "a".
    const Case cases[] = {
        {"sorted", Entries{{"a", Value(1)}, {"b", Value(2)}}, ValueMap{{"a", Value(1)}, {"b", Value(2)}}},
        {"reversed", Entries{{"b", Value(2)}, {"a", Value(1)}}, ValueMap{{"a", Value(1)}, {"b", Value(2)}}},
        {"numbers as text", Entries{{"9", Value(9)}, {"10", Value(10)}},
         ValueMap{{"10", Value(10)}, {"9", Value(9)}}},
        {"duplicate in order", Entries{{"a", Value(1)}, {"a", Value(2)}}, ValueMap{{"a", Value(2)}}},
        {"duplicates apart", Entries{{"b", Value(1)}, {"a", Value(0)}, {"b", Value(2)}, {"b", Value(3)}},
         ValueMap{{"a", Value(0)}, {"b", Value(3)}}},
        {"empty", Entries{}, ValueMap{}},
    };
    for (const Case& c : cases) {
        const ValueMap map = ValueMap::fromEntries(c.entries);
        EXPECT_EQ(map, c.expected) << c.name;
        // Checked on its own because the expected map is built by the same class, and a wrong
        // order shared by both would pass the comparison above.
        EXPECT_TRUE(std::is_sorted(map.begin(), map.end(), [](const auto& a, const auto& b) {
            return a.first < b.first;
        })) << c.name;
    }
    const ValueMap written{{"a", Value(1)}, {"a", Value(2)}};
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(written, (ValueMap{{"a", Value(1)}}))
        << "a list written in code keeps its first, as std::map does";
}
