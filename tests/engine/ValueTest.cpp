#include <gtest/gtest.h>

#include "engine/base/Value.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

TEST(ValueConversion, TextToIntFollowsAtoi) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"7", 7}, {"  42", 42}, {"-3", -3}, {"+5", 5}, {"12abc", 12}, {"abc", 0}, {"", 0},
        {"3.9", 3}, {"\t\n9", 9}, {"- 4", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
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
    EXPECT_EQ(map.asValueMap().size(), 1u);
    EXPECT_TRUE(map.at(0).isNull());
}

TEST(ValueCopy, CopiesAreDeep) {
    Value original(ValueVector{Value(ValueMap{{"k", Value("v")}})});
    Value copy = original;
    copy.mutableVector()[0].mutableMap()["k"] = Value("changed");
    EXPECT_EQ(original.at(0)["k"].asString(), "v");
    EXPECT_FALSE(original == copy);
}
