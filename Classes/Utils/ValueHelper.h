// Static helpers over the engine's value trees: key tests for both map kinds, a readable dump of
// a whole tree, and deep equality with a choice between ordered and unordered lists.
#pragma once

#include <string>

#include "engine/base/Value.h"

class ValueHelper {
public:
    static bool isExistsKey(const engine::ValueMap& map, const std::string& key);
    static bool isExistsKey(const engine::ValueMapIntKey& map, int key);

    // Kept for callers that want a dump on the way; it writes nothing.
    static void dumpValue(const engine::Value& value);
    static std::string getDumpString(const engine::Value& value, unsigned depth);

    // Lists nested anywhere inside a tree compare without regard to order.
    static bool isEqual(const engine::Value& a, const engine::Value& b);
    static bool isEqualVector(engine::ValueVector a, engine::ValueVector b, bool ordered);
    static bool isEqualMap(const engine::ValueMap& a, const engine::ValueMap& b);
    static bool isEqualIntKeyMap(const engine::ValueMapIntKey& a, const engine::ValueMapIntKey& b);
    static bool isContainsValue(const engine::ValueVector& list, const engine::Value& value);
};
