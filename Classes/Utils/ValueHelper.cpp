#include "ValueHelper.h"

#include <cinttypes>
#include <cstdio>
#include <optional>
#include <vector>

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

// A leaf's whole dump, or a collection's first line (true).
bool appendLeafOrOpening(std::string& out, const Value& value) {
    switch (value.getType()) {
        case Value::Type::NONE:
            out += "NONE,\n";
            return false;
        case Value::Type::BYTE:
            out += "BYTE(";
            out += static_cast<char>(value.asInt());
            out += "),\n";
            return false;
        case Value::Type::UNSIGNED:
            // Unsigned integers have no dump of their own.
            return false;
        case Value::Type::INTEGER: {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "INTEGER(%" PRId64 "),\n", value.asInt64());
            out += buffer;
            return false;
        }
        case Value::Type::FLOAT:
            out += formatted("FLOAT(%f),\n", value.asFloat());
            return false;
        case Value::Type::DOUBLE:
            out += formatted("DOUBLE(%f),\n", value.asDouble());
            return false;
        case Value::Type::BOOLEAN:
            out += value.asBool() ? "BOOLEAN(true),\n" : "BOOLEAN(false),\n";
            return false;
        case Value::Type::STRING:
            out.append("STRING(").append(value.asString()).append("),\n");
            return false;
        case Value::Type::VECTOR:
            out.append("VECTOR(").append(std::to_string(value.asValueVector().size())).append(")(\n");
            return true;
        case Value::Type::MAP:
            out.append("MAP(").append(std::to_string(value.asValueMap().size())).append("){\n");
            return true;
        case Value::Type::INT_KEY_MAP:
            out.append("INT_KEY_MAP(").append(std::to_string(value.asIntKeyMap().size())).append("){\n");
            return true;
    }
    return false;
}

}  // namespace

bool ValueHelper::isExistsKey(const ValueMap& map, const std::string& key) {
    return map.find(key) != map.end();
}

bool ValueHelper::isExistsKey(const ValueMapIntKey& map, int key) {
    return map.find(key) != map.end();
}

void ValueHelper::dumpValue(const Value&) {}

// The open collections are kept on a stack of frames rather than as one call per level, so that
// a tree as deep as the property-list reader allows is dumped on a small stack.
std::string ValueHelper::getDumpString(const Value& value, unsigned depth) {
    struct Frame {
        const Value* collection;
        unsigned depth;
        std::size_t next;
        ValueMapIntKey::const_iterator intKeyNext{};
    };
    std::string out;
    std::vector<Frame> frames;
    const auto append = [&out, &frames](const Value& dumped, unsigned at) {
        if (appendLeafOrOpening(out, dumped))
            frames.push_back({&dumped, at, 0, dumped.asIntKeyMap().begin()});
    };
    append(value, depth);
    while (!frames.empty()) {
        Frame& frame = frames.back();
        const Value& collection = *frame.collection;
        const Value::Type type = collection.getType();
        const std::size_t size = type == Value::Type::VECTOR ? collection.asValueVector().size()
                                 : type == Value::Type::MAP  ? collection.asValueMap().size()
                                                             : collection.asIntKeyMap().size();
        if (frame.next == size) {
            appendIndent(out, closingIndent(frame.depth));
            out += type == Value::Type::VECTOR ? "),\n" : "},\n";
            frames.pop_back();
            continue;
        }
        appendIndent(out, frame.depth);
        const Value* element = nullptr;
        if (type == Value::Type::VECTOR) {
            element = &collection.asValueVector()[frame.next];
        } else if (type == Value::Type::MAP) {
            const auto& [key, entry] =
                *(collection.asValueMap().begin() + static_cast<std::ptrdiff_t>(frame.next));
            out.append("\"").append(key).append("\": ");
            element = &entry;
        } else {
            const auto& [key, entry] = *frame.intKeyNext++;
            out.append("\"").append(std::to_string(key)).append("\": ");
            element = &entry;
        }
        ++frame.next;
        append(*element, frame.depth + 1);  // may open a frame, moving `frame`
    }
    return out;
}

namespace {

// Deep equality keeps the collections being compared on a stack of comparisons rather than as
// one call per level, so that trees as deep as the property-list reader allows are compared on
// a small stack. Each comparison walks its pair of collections as the helpers below say.
struct Comparison {
    const ValueVector* listA = nullptr;
    const ValueVector* listB = nullptr;
    bool ordered = false;
    const ValueMap* mapA = nullptr;
    const ValueMap* mapB = nullptr;
    ValueMap::const_iterator mapNext{};  // the entry of a being matched
    const ValueMapIntKey* intKeysA = nullptr;
    const ValueMapIntKey* intKeysB = nullptr;
    ValueMapIntKey::const_iterator intKeyNext{};
    std::size_t next = 0;       // the element of a being matched
    std::size_t candidate = 0;  // the element of b tried against it, when not ordered
};

Comparison ofLists(const ValueVector& a, const ValueVector& b, bool ordered) {
    return {.listA = &a, .listB = &b, .ordered = ordered};
}

Comparison ofMaps(const ValueMap& a, const ValueMap& b) {
    return {.mapA = &a, .mapB = &b, .mapNext = a.begin()};
}

Comparison ofIntKeyMaps(const ValueMapIntKey& a, const ValueMapIntKey& b) {
    return {.intKeysA = &a, .intKeysB = &b, .intKeyNext = a.begin()};
}

// Two collections of one kind; lists nested anywhere compare without regard to order.
std::optional<Comparison> collectionsOf(const Value& a, const Value& b) {
    if (a.getType() != b.getType())
        return std::nullopt;
    switch (a.getType()) {
        case Value::Type::VECTOR:
            return ofLists(a.asValueVector(), b.asValueVector(), false);
        case Value::Type::MAP:
            return ofMaps(a.asValueMap(), b.asValueMap());
        case Value::Type::INT_KEY_MAP:
            return ofIntKeyMaps(a.asIntKeyMap(), b.asIntKeyMap());
        default:
            return std::nullopt;
    }
}

bool sameSize(const Comparison& comparison) {
    if (comparison.listA)
        return comparison.listA->size() == comparison.listB->size();
    if (comparison.mapA)
        return comparison.mapA->size() == comparison.mapB->size();
    return comparison.intKeysA->size() == comparison.intKeysB->size();
}

// Any pair but two collections of one kind.
bool isEqualLeaf(const Value& a, const Value& b) {
    if (a.getType() != b.getType())
        return false;
    // Unsigned integers never compare equal, not even to themselves: a tree read with an integer
    // past the largest int64 is unequal to itself.
    return a.getType() != Value::Type::UNSIGNED && a == b;
}

// The answer for a pair of values or collections, or none yet.
enum class Answer { NONE, EQUAL, UNEQUAL };

Answer answerOf(bool equal) {
    return equal ? Answer::EQUAL : Answer::UNEQUAL;
}

// What a comparison needs next, given the answer for the pair it asked for last (none at its
// start): its own answer, or a pair of values to compare.
struct Step {
    Answer answer;
    const Value* a = nullptr;
    const Value* b = nullptr;
};

// Each entry of a against the entry of b under the same key.
template <class Map>
Step advanceEntries(typename Map::const_iterator& next, const Map& a, const Map& b, Answer last) {
    if (last == Answer::UNEQUAL)
        return {Answer::UNEQUAL};
    if (last == Answer::EQUAL)
        ++next;
    if (next == a.end())
        return {Answer::EQUAL};
    const auto found = b.find(next->first);
    if (found == b.end())
        return {Answer::UNEQUAL};
    return {Answer::NONE, &next->second, &found->second};
}

Step advance(Comparison& comparison, Answer last) {
    if (comparison.listA) {
        // In order, element i against element i; else each element of a against those of b in
        // turn, up to the first that matches (repeats are not counted).
        if (last == Answer::EQUAL) {
            ++comparison.next;
            comparison.candidate = 0;
        } else if (last == Answer::UNEQUAL &&
                   (comparison.ordered || ++comparison.candidate == comparison.listB->size())) {
            return {Answer::UNEQUAL};
        }
        if (comparison.next == comparison.listA->size())
            return {Answer::EQUAL};
        const std::size_t other = comparison.ordered ? comparison.next : comparison.candidate;
        return {Answer::NONE, &(*comparison.listA)[comparison.next], &(*comparison.listB)[other]};
    }
    if (comparison.mapA)
        return advanceEntries(comparison.mapNext, *comparison.mapA, *comparison.mapB, last);
    return advanceEntries(comparison.intKeyNext, *comparison.intKeysA, *comparison.intKeysB, last);
}

bool compare(const Comparison& first) {
    if (!sameSize(first))
        return false;
    std::vector<Comparison> open{first};
    Answer last = Answer::NONE;
    for (;;) {
        const Step step = advance(open.back(), last);
        if (step.answer != Answer::NONE) {
            open.pop_back();
            if (open.empty())
                return step.answer == Answer::EQUAL;
            last = step.answer;
            continue;
        }
        const std::optional<Comparison> nested = collectionsOf(*step.a, *step.b);
        if (!nested) {
            last = answerOf(isEqualLeaf(*step.a, *step.b));
        } else if (!sameSize(*nested)) {
            last = Answer::UNEQUAL;
        } else {
            open.push_back(*nested);
            last = Answer::NONE;
        }
    }
}

}  // namespace

bool ValueHelper::isEqual(const Value& a, const Value& b) {
    const std::optional<Comparison> collections = collectionsOf(a, b);
    return collections ? compare(*collections) : isEqualLeaf(a, b);
}

bool ValueHelper::isEqualVector(ValueVector a, ValueVector b, bool ordered) {
    return compare(ofLists(a, b, ordered));
}

bool ValueHelper::isEqualMap(const ValueMap& a, const ValueMap& b) {
    return compare(ofMaps(a, b));
}

bool ValueHelper::isEqualIntKeyMap(const ValueMapIntKey& a, const ValueMapIntKey& b) {
    return compare(ofIntKeyMaps(a, b));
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
