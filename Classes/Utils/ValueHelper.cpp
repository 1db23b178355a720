/*
 * Walks engine value trees by recursion, for a text dump and for deep comparison. getDumpString
 * and appendMapDump call each other on the way down, passing a depth that sets the indent. isEqual
 * compares types first and hands containers to the list and map comparisons, which come back to
 * isEqual for their elements. The helpers keep no state between calls.
 */
#include "ValueHelper.h"

#include <cinttypes>
#include <cstdio>

using engine::Value;
using engine::ValueMap;
using engine::ValueMapIntKey;
using engine::ValueVector;

namespace {

constexpr const char* kIndentUnit = "    ";

void appendIndent(std::string& out, unsigned units) {
    for (unsigned i = 0; i < units; ++i)
        out += kIndentUnit;
}

// The closing line of a container sits one unit left of its contents, and never below zero.
unsigned closingIndent(unsigned depth) {
    return depth == 0 ? 0 : depth - 1;
}

std::string formatted(const char* format, double number) {
    // Wide enough for the longest %f text: the largest double has 309 digits before the point and
    // six after it, so its whole line stays under 330 characters.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, number);
    return buffer;
}

// Serves both map kinds; keyText turns a key into the text put between the quotes, so an integer
// key 7 reads "7" like a string key would. Entries come in the map's own iteration order.
template <class Map, class KeyText>
void appendMapDump(std::string& out, const char* kind, const Map& map, unsigned depth, KeyText keyText) {
    out.append(kind).append("(").append(std::to_string(map.size())).append("){\n");
    for (const auto& [key, value] : map) {
        appendIndent(out, depth);
        out.append("\"").append(keyText(key)).append("\": ");
        out += ValueHelper::getDumpString(value, depth + 1);
    }
    appendIndent(out, closingIndent(depth));
    out += "},\n";
}

}  // namespace

bool ValueHelper::isExistsKey(const ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

bool ValueHelper::isExistsKey(const ValueMapIntKey& map, int key) {
    return map.find(key) != map.end();
}

void ValueHelper::dumpValue(const Value&) {}

// The caller indents the first line; depth is the indent of a container's contents. A list holding
// the integer 5, dumped at depth 1, gives "VECTOR(1)(", then "INTEGER(5)," one unit in, then "),"
// at the left edge. Children get depth + 1, which puts their closing line level with their opening
// one.
std::string ValueHelper::getDumpString(const Value& value, unsigned depth) {
    std::string out;
    switch (value.getType()) {
        case Value::Type::NONE:
            out = "NONE,\n";
            break;
        case Value::Type::BYTE:
            out = "BYTE(";
            // Written as the character itself, not as a number: 65 shows as BYTE(A).
            out += static_cast<char>(value.asInt());
            out += "),\n";
            break;
        case Value::Type::UNSIGNED:
            // Unsigned integers have no dump of their own.
            break;
        case Value::Type::INTEGER: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "INTEGER(%" PRId64 "),\n", value.asInt64());
            out = buffer;
            break;
        }
        case Value::Type::FLOAT:
            out = formatted("FLOAT(%f),\n", value.asFloat());
            break;
        case Value::Type::DOUBLE:
            out = formatted("DOUBLE(%f),\n", value.asDouble());
            break;
        case Value::Type::BOOLEAN:
            out = value.asBool() ? "BOOLEAN(true),\n" : "BOOLEAN(false),\n";
            break;
        case Value::Type::STRING:
            out.append("STRING(").append(value.asString()).append("),\n");
            break;
        case Value::Type::VECTOR: {
            const ValueVector& list = value.asValueVector();
            out.append("VECTOR(").append(std::to_string(list.size())).append(")(\n");
            for (const Value& element : list) {
                appendIndent(out, depth);
                out += getDumpString(element, depth + 1);
            }
            appendIndent(out, closingIndent(depth));
            out += "),\n";
            break;
        }
        case Value::Type::MAP:
            appendMapDump(out, "MAP", value.asValueMap(), depth, [](const std::string& key) { return key; });
            break;
        case Value::Type::INT_KEY_MAP:
            appendMapDump(out, "INT_KEY_MAP", value.asIntKeyMap(), depth,
                          [](int key) { return std::to_string(key); });
            break;
    }
    return out;
}

bool ValueHelper::isEqual(const Value& a, const Value& b) {
    // Different types are unequal before any value is read, so an integer 1 does not match a
    // double 1.0. Past this test both sides have the same type, and one switch on a's type serves
    // both.
    if (a.getType() != b.getType())
        return false;
    switch (a.getType()) {
        case Value::Type::VECTOR:
            return isEqualVector(a.asValueVector(), b.asValueVector(), false);
        case Value::Type::MAP:
            return isEqualMap(a.asValueMap(), b.asValueMap());
        case Value::Type::INT_KEY_MAP:
            return isEqualIntKeyMap(a.asIntKeyMap(), b.asIntKeyMap());
        case Value::Type::UNSIGNED:
            // Unsigned integers never compare equal, not even to themselves; callers rely on
            // the trees they compare holding none.
            return false;
        default:
            return a == b;
    }
}

bool ValueHelper::isEqualVector(ValueVector a, ValueVector b, bool ordered) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Ordered, an element must equal the one at its own index; unordered, it may match
        // anywhere in b, so {1, 2} equals {2, 1} only in the unordered case. The unordered search
        // can cost up to size times size comparisons.
        const bool matched = ordered ? isEqual(a[i], b[i]) : isContainsValue(b, a[i]);
        if (!matched)
            return false;
    }
    return true;
}

namespace {

// One pass over a is enough: with equal sizes and unique keys, finding all of a's keys in b means
// b has no others. The key test must come before the value test, because the iterator from find is
// dereferenced unchecked there. Two empty maps are equal.
template <class Map>
bool mapsEqual(const Map& a, const Map& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : a) {
        if (!ValueHelper::isExistsKey(b, key))
            return false;
        if (!ValueHelper::isEqual(value, b.find(key)->second))
            return false;
    }
    return true;
}

}  // namespace

bool ValueHelper::isEqualMap(const ValueMap& a, const ValueMap& b) {
    return mapsEqual(a, b);
}

bool ValueHelper::isEqualIntKeyMap(const ValueMapIntKey& a, const ValueMapIntKey& b) {
    return mapsEqual(a, b);
}

bool ValueHelper::isContainsValue(const ValueVector& list, const Value& value) {
    for (const Value& element : list) {
        // The match is deep and strict on type, as isEqual makes it: the string "1" is not found
        // in a list holding the integer 1. An empty list contains nothing.
        if (isEqual(value, element))
            return true;
    }
    return false;
}
