// A tree nested as deep as the property-list reader allows is read, written, copied, compared,
// described and destroyed on a small stack: none of them costs a call per level. One level
// deeper is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Plist.h"
#include "tests/engine/ValuePrinting.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NestingBound.h"

using engine::Plist;
using engine::Value;
using engine::ValueMap;
using testing_support::kNestingBound;

namespace {

// The levels of the tree, the root counted, following the "next" entries and the last elements.
int depthOf(const Value& tree) {
    int depth = 0;
    for (const Value* level = &tree; !level->isNull();) {
        ++depth;
        if (level->getType() == Value::Type::MAP)
            level = &(*level)["next"];
        else if (level->asValueVector().size() == 2)
            level = &level->at(1);
        else
            break;
    }
    return depth;
}

// The innermost collection, to change: at the even bound, an array holding its leaf.
Value& innermost(Value& tree) {
    Value* level = &tree;
    for (;;) {
        if (level->getType() == Value::Type::MAP && !(*level)["next"].isNull())
            level = &level->mutableMap()["next"];
        else if (level->getType() == Value::Type::VECTOR && level->asValueVector().size() == 2)
            level = &level->mutableVector()[1];
        else
            return *level;
    }
}

}  // namespace

TEST(NestingBound, ATreeAtTheBoundIsWalkedOnASmallStack) {
    const std::string document = testing_support::nestedPlistDocument(kNestingBound);
    testing_support::runOnStackOf(testing_support::kSmallStackBytes, [&document] {
        const auto read = Plist::parse(document, "deep.plist");
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(depthOf(*read), kNestingBound);

        const std::string written = Plist::serialize(*read);
        EXPECT_EQ(Plist::parse(written), read) << "what is written reads back as it was";

        auto copy = std::make_unique<Value>(*read);
        EXPECT_TRUE(*copy == *read);
        Value assigned;
        assigned = *copy;
        EXPECT_TRUE(assigned == *read);
        innermost(*copy).mutableVector()[0] = Value("changed");
        EXPECT_FALSE(*copy == *read) << "the copy is deep";
        EXPECT_EQ(innermost(assigned).at(0), Value("level 256"));
        copy.reset();

        const std::string description = read->getDescription();
        EXPECT_EQ(description.rfind("{\"leaf\": 1, \"next\": [\"level 2\", {\"leaf\": 3, ", 0), 0u);
        EXPECT_EQ(description.find("\"leaf\": 256"), std::string::npos) << "the bound is even: an array";
        EXPECT_NE(description.find("[\"level 256\"]"), std::string::npos);

        const ValueMap rootCopy = read->asValueMap();
        EXPECT_TRUE(Value(rootCopy) == *read);
    });
}

TEST(NestingBound, OneLevelPastTheBoundIsRefused) {
    const std::string past = testing_support::nestedPlistDocument(kNestingBound + 1);
    const std::string passedOver =
        "<plist><array/>" + testing_support::nestedPlistValue(kNestingBound + 1) + "</plist>";
    testing_support::runOnStackOf(testing_support::kSmallStackBytes, [&] {
        for (const std::string* bytes : {&past, &passedOver}) {
            testing_support::LogCapture log;
            EXPECT_FALSE(Plist::parse(*bytes, "deep.plist").has_value());
            EXPECT_TRUE(log.contains("Plist: cannot read deep.plist: nested deeper than 256"));
        }
    });
}
