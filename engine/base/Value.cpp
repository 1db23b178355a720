#include "engine/base/Value.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace engine {
namespace {

const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

// std::to_chars gives the shortest text that reads back to the same number, whatever the locale.
// The cast matters for floats: 0.1f widened to double would print as 0.10000000149011612, while as
// a float it prints as 0.1.
std::string formatFloating(double number, bool single) {
    char buffer[64];
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(number))
                         : std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

void appendJsonText(std::string& out, std::string_view text) {
    out += '"';
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // The cast keeps bytes from 0x80 up out of this branch where char is signed, so
                // UTF-8 text passes through unchanged. What gets here is at most 31: byte 27
                // becomes a backslash and u001b, six characters plus the terminator in a buffer of
                // eight.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendJsonReal(std::string& out, double number, bool single) {
    // JSON has no number for NaN or the infinities, so they leave as quoted texts here; the bare
    // nan or inf of to_chars would break the line for a JSON reader.
    if (std::isnan(number)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(number)) {
        out += number > 0 ? "\"inf\"" : "\"-inf\"";
        return;
    }
    // A float 3 gives "3" and gets ".0" added below; 0.5 and 1e+30 already carry a point or an
    // exponent and stay as they are.
    const std::string text = formatFloating(number, single);
    out += text;
    // Keeps a real apart from an integer for whoever reads the line back.
    if (text.find_first_of(".e") == std::string::npos)
        out += ".0";
}

// The frames of a walk over a tree, kept in place a few at a time rather than as one call per
// level: a tree read from a file may nest as deep as the reader's bound, and the main thread,
// which also hosts the Java VM, has little stack to spare. A walk whose frames are full hands
// the next level to a walk of its own, so a tree of that depth costs a handful of calls.
template <class Frame>
class Frames {
public:
    bool full() const { return size_ == kCapacity; }
    bool empty() const { return size_ == 0; }
    Frame& top() { return frames_[size_ - 1]; }
    void push(const Frame& frame) { frames_[size_++] = frame; }
    void pop() { --size_; }

private:
    static constexpr std::size_t kCapacity = 32;
    std::array<Frame, kCapacity> frames_;
    std::size_t size_ = 0;
};

bool isMapOrVector(const Value& value) {
    return value.getType() == Value::Type::VECTOR || value.getType() == Value::Type::MAP;
}

std::size_t sizeOf(const Value& collection) {
    return collection.getType() == Value::Type::MAP ? collection.asValueMap().size()
                                                    : collection.asValueVector().size();
}

// An element of a map or vector by its place; a vector's elements have no key.
struct Element {
    const std::string* key;
    const Value* value;
};

Element elementAt(const Value& collection, std::size_t index) {
    if (collection.getType() == Value::Type::MAP) {
        const auto& [key, value] = *(collection.asValueMap().begin() + static_cast<std::ptrdiff_t>(index));
        return {&key, &value};
    }
    return {nullptr, &collection.asValueVector()[index]};
}

void describeLeaf(const Value& value, std::string& out);

void describe(const Value& root, std::string& out) {
    struct Frame {
        const Value* collection;
        std::size_t next;
    };
    const auto open = [&out](const Value& collection) {
        out += collection.getType() == Value::Type::MAP ? '{' : '[';
        return Frame{&collection, 0};
    };
    if (!isMapOrVector(root)) {
        describeLeaf(root, out);
        return;
    }
    Frames<Frame> frames;
    frames.push(open(root));
    while (!frames.empty()) {
        Frame& frame = frames.top();
        if (frame.next == sizeOf(*frame.collection)) {
            out += frame.collection->getType() == Value::Type::MAP ? '}' : ']';
            frames.pop();
            continue;
        }
        if (frame.next > 0)
            out += ", ";
        const auto [key, element] = elementAt(*frame.collection, frame.next++);
        if (key) {
            appendJsonText(out, *key);
            out += ": ";
        }
        if (!isMapOrVector(*element))
            describeLeaf(*element, out);
        else if (frames.full())
            describe(*element, out);
        else
            frames.push(open(*element));
    }
}

void describeLeaf(const Value& value, std::string& out) {
    switch (value.getType()) {
        case Value::Type::NONE:
            out += "null";
            break;
        case Value::Type::BOOLEAN:
            out += value.asBool() ? "true" : "false";
            break;
        case Value::Type::BYTE:
        case Value::Type::INTEGER:
            out += std::to_string(value.asInt64());
            break;
        case Value::Type::UNSIGNED:
            out += value.asString();
            break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            appendJsonReal(out, value.asDouble(), value.getType() == Value::Type::FLOAT);
            break;
        case Value::Type::STRING:
            appendJsonText(out, value.asString());
            break;
        case Value::Type::INT_KEY_MAP: {
            // No file reads into one, so none nests deep: its values are described one call down.
            out += '{';
            const char* separator = "";
            for (const auto& [key, element] : value.asIntKeyMap()) {
                out += separator;
                appendJsonText(out, std::to_string(key));
                out += ": ";
                describe(element, out);
                separator = ", ";
            }
            out += '}';
            break;
        }
        case Value::Type::VECTOR:
        case Value::Type::MAP:
            break;  // describe walks these
    }
}

}  // namespace

// As plistlib and libplist read it too. The power of ten of its first nonzero digit tells which
// end, as from_chars reads every number from 1e-300 to 1e300.
double realPastRange(std::string_view number) {
    const bool negative = number.front() == '-';
    if (negative)
        number.remove_prefix(1);
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view written = number.substr(exponentAt + 1);
        const bool below = !written.empty() && written.front() == '-';
        if (!written.empty() && (written.front() == '-' || written.front() == '+'))
            written.remove_prefix(1);
        const auto read = std::from_chars(written.data(), written.data() + written.size(), exponent);
        if (read.ec == std::errc::result_out_of_range)
            exponent = std::numeric_limits<long long>::max() / 2;
        if (below)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_not_of("0.");
    long long power = 0;
    if (first != std::string_view::npos) {
        power = first < point ? static_cast<long long>(point - first) - 1
                              : static_cast<long long>(point) - static_cast<long long>(first);
    }
    const double magnitude = first != std::string_view::npos && power + exponent >= 0
                                 ? std::numeric_limits<double>::infinity()
                                 : 0.0;
    return negative ? -magnitude : magnitude;
}

namespace {

// strtod rules on text (blanks, sign, the longest number that fits, else 0), without the
// locale: a host locale with a decimal comma (which an embedded JVM may install) must not turn
// "0.5" into 0.
double parseLeadingReal(const std::string& text) {
    size_t position = 0;
    while (position < text.size() &&
           (text[position] == ' ' || (text[position] >= '\t' && text[position] <= '\r'))) {
        ++position;
    }
    if (position < text.size() && text[position] == '+' && position + 1 < text.size() &&
        text[position + 1] != '-') {
        ++position;
    }
    double result = 0;
    const auto [end, error] = std::from_chars(text.data() + position, text.data() + text.size(), result);
    if (error == std::errc::result_out_of_range)
        return realPastRange(std::string_view(text.data() + position,
                                              static_cast<std::size_t>(end - (text.data() + position))));
    return error == std::errc() ? result : 0;
}

// std::string's order, without a call for the short keys maps mostly have.
bool keyLess(std::string_view a, std::string_view b) {
    // Bytes are compared unsigned, as std::string does, so 0xC3 sorts after 'z' even where char is
    // signed. fromEntries depends on this agreeing with the string comparison it sorts by.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
    }
    // With the common part equal the shorter key comes first, "ab" before "abc". Equal keys give
    // false, which is how fromEntries notices duplicates.
    return a.size() < b.size();
}

}  // namespace

const Value Value::Null;

int64_t parseLeadingInteger(std::string_view text) {
    size_t position = 0;
    while (position < text.size() &&
           (text[position] == ' ' || (text[position] >= '\t' && text[position] <= '\r'))) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    // Accumulate negatively so that the most negative value is reachable; saturate on overflow.
    int64_t result = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (; position < text.size() && text[position] >= '0' && text[position] <= '9'; ++position) {
        const int digit = text[position] - '0';
        // Tests whether result * 10 - digit would fall below kMin, without computing it. With
        // result at -922337203685477580, a digit 8 gives exactly kMin and is allowed; for 9 the
        // bound becomes -922337203685477579, result is below it, and the value sticks at kMin.
        if (result < (kMin + digit) / 10) {
            result = kMin;
            break;
        }
        result = result * 10 - digit;
    }
    // kMin has no positive counterpart and negating it would overflow, so "9223372036854775808"
    // gives the maximum.
    if (!negative) {
        return result == kMin ? std::numeric_limits<int64_t>::max() : -result;
    }
    return result;
}

Value& Value::operator=(Value other) noexcept {
    data_ = std::move(other.data_);
    return *this;
}

// Fills this value, null until now, with a copy of `source`, a map or vector with elements, a
// collection at a time: each is made at its size with its leaves copied and its collections
// left empty, to be filled in turn. Their places do not move once made.
void Value::copyTree(const Value& source) {
    struct Frame {
        const Value* from;
        Value* to;
        std::size_t next;
    };
    const auto open = [](const Value& from, Value& to) {
        if (from.getType() == Type::MAP)
            to.data_.emplace<ValueMap>().reserve(from.asValueMap().size());
        else
            to.data_.emplace<ValueVector>().reserve(from.asValueVector().size());
        return Frame{&from, &to, 0};
    };
    Frames<Frame> frames;
    frames.push(open(source, *this));
    while (!frames.empty()) {
        Frame& frame = frames.top();
        if (frame.next == sizeOf(*frame.from)) {
            frames.pop();
            continue;
        }
        const auto [key, element] = elementAt(*frame.from, frame.next++);
        const bool nested = element->hasElements();
        Value* made = nullptr;
        if (key) {
            auto& entries = std::get<ValueMap>(frame.to->data_).entries_;
            made = nested ? &entries.emplace_back(*key, Value()).second
                          : &entries.emplace_back(*key, *element).second;
        } else {
            auto& elements = std::get<ValueVector>(frame.to->data_);
            made = nested ? &elements.emplace_back() : &elements.emplace_back(*element);
        }
        if (!nested)
            continue;
        if (frames.full())
            made->copyTree(*element);
        else
            frames.push(open(*element, *made));
    }
}

// Empties the collections below this one, the deepest first, so that each is destroyed holding
// only leaves and empty collections; this value's own elements go with it.
void Value::destroyTree() {
    struct Frame {
        Value* collection;
        std::size_t next;
    };
    const auto elementAt = [](Value& collection, std::size_t index) -> Value& {
        if (auto* map = std::get_if<ValueMap>(&collection.data_))
            return map->entries_[index].second;
        return std::get<ValueVector>(collection.data_)[index];
    };
    Frames<Frame> frames;
    frames.push({this, 0});
    while (!frames.empty()) {
        Frame& frame = frames.top();
        const std::size_t size = sizeOf(*frame.collection);
        while (frame.next < size && !elementAt(*frame.collection, frame.next).hasElements())
            ++frame.next;
        if (frame.next == size) {
            if (frame.collection != this)
                frame.collection->data_ = std::monostate();
            frames.pop();
            continue;
        }
        Value& element = elementAt(*frame.collection, frame.next++);
        if (frames.full())
            element.destroyTree();
        else
            frames.push({&element, 0});
    }
}

// Compares two trees a collection at a time.
bool Value::equalTrees(const Value& a, const Value& b) {
    struct Frame {
        const Value* a;
        const Value* b;
        std::size_t next;
    };
    Frames<Frame> frames;
    frames.push({&a, &b, 0});
    while (!frames.empty()) {
        Frame& frame = frames.top();
        if (frame.next == sizeOf(*frame.a)) {
            frames.pop();
            continue;
        }
        const auto [myKey, x] = elementAt(*frame.a, frame.next);
        const auto [theirKey, y] = elementAt(*frame.b, frame.next);
        ++frame.next;
        if (myKey && *myKey != *theirKey)
            return false;
        if (!x->hasElements() || x->getType() != y->getType()) {
            if (!(*x == *y))
                return false;
        } else if (sizeOf(*x) != sizeOf(*y)) {
            return false;
        } else if (frames.full()) {
            if (!equalTrees(*x, *y))
                return false;
        } else {
            frames.push({x, y, 0});
        }
    }
    return true;
}

bool Value::isNumber() const {
    const Type type = getType();
    return type == Type::BYTE || type == Type::INTEGER || type == Type::UNSIGNED || type == Type::FLOAT ||
           type == Type::DOUBLE;
}

int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::BYTE:
            return std::get<unsigned char>(data_);
        case Type::UNSIGNED: {
            const uint64_t number = std::get<uint64_t>(data_);
            return number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(number);
        }
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return std::get<int64_t>(data_);
        case Type::FLOAT:
        case Type::DOUBLE: {
            const double number = asDouble();
            if (!(number == number))
                return 0;
            if (number >= 9.2e18)
                return std::numeric_limits<int64_t>::max();
            if (number <= -9.2e18)
                return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(number);
        }
        case Type::STRING:
            return parseLeadingInteger(std::get<std::string>(data_));
        default:
            return 0;
    }
}

// Clamps instead of cutting off the high bits: the unsigned value 4000000000 reads as 2147483647,
// not as a negative number.
int Value::asInt() const {
    const int64_t wide = asInt64();
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BYTE:
            return static_cast<double>(asInt64());
        case Type::UNSIGNED:
            return static_cast<double>(std::get<uint64_t>(data_));
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::FLOAT:
            return std::get<float>(data_);
        case Type::DOUBLE:
            return std::get<double>(data_);
        case Type::STRING:
            return parseLeadingReal(std::get<std::string>(data_));
        default:
            return 0;
    }
}

float Value::asFloat() const {
    if (getType() == Type::FLOAT)
        return std::get<float>(data_);
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (getType()) {
        case Type::BYTE:
            return asInt64() != 0;
        case Type::UNSIGNED:
            return std::get<uint64_t>(data_) != 0;
        case Type::BOOLEAN:
            return std::get<bool>(data_);
        case Type::INTEGER:
            return std::get<int64_t>(data_) != 0;
        case Type::FLOAT:
        case Type::DOUBLE:
            return asDouble() != 0;
        case Type::STRING: {
            const std::string& text = std::get<std::string>(data_);
            return !(text.empty() || text == "0" || text == "false");
        }
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::BYTE:
            return std::to_string(asInt64());
        case Type::UNSIGNED:
            return std::to_string(std::get<uint64_t>(data_));
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(std::get<int64_t>(data_));
        case Type::FLOAT:
            return formatFloating(std::get<float>(data_), true);
        case Type::DOUBLE:
            return formatFloating(std::get<double>(data_), false);
        case Type::STRING:
            return std::get<std::string>(data_);
        default:
            return "";
    }
}

const ValueVector& Value::asValueVector() const {
    if (auto* vector = std::get_if<ValueVector>(&data_))
        return *vector;
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* map = std::get_if<ValueMap>(&data_))
        return *map;
    return kEmptyMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    if (auto* box = std::get_if<Box<ValueMapIntKey>>(&data_))
        return box->get();
    return kEmptyIntKeyMap;
}

ValueVector& Value::mutableVector() {
    if (!std::holds_alternative<ValueVector>(data_))
        data_ = ValueVector();
    return std::get<ValueVector>(data_);
}

ValueMap& Value::mutableMap() {
    if (!std::holds_alternative<ValueMap>(data_))
        data_ = ValueMap();
    return std::get<ValueMap>(data_);
}

ValueMapIntKey& Value::mutableIntKeyMap() {
    if (!std::holds_alternative<Box<ValueMapIntKey>>(data_))
        data_ = Box<ValueMapIntKey>();
    return std::get<Box<ValueMapIntKey>>(data_).get();
}

// asValueMap gives an empty map for other kinds, so value["a"]["b"] ends at Null when a step is
// missing or is no map. On a hit the reference points into this value.
const Value& Value::operator[](std::string_view key) const {
    return valueAt(asValueMap(), key);
}

const Value& Value::at(std::size_t index) const {
    const ValueVector& vector = asValueVector();
    return index < vector.size() ? vector[index] : Null;
}

std::string Value::getDescription() const {
    std::string out;
    describe(*this, out);
    return out;
}

bool Value::operator==(const Value& other) const {
    if (getType() != other.getType())
        return false;
    if (hasElements())
        return sizeOf(*this) == sizeOf(other) && equalTrees(*this, other);
    switch (getType()) {
        case Type::NONE:
            return true;
        case Type::BYTE:
            return std::get<unsigned char>(data_) == std::get<unsigned char>(other.data_);
        case Type::UNSIGNED:
            return std::get<uint64_t>(data_) == std::get<uint64_t>(other.data_);
        case Type::BOOLEAN:
            return std::get<bool>(data_) == std::get<bool>(other.data_);
        case Type::INTEGER:
            return std::get<int64_t>(data_) == std::get<int64_t>(other.data_);
        case Type::FLOAT:
            return std::get<float>(data_) == std::get<float>(other.data_);
        case Type::DOUBLE:
            return std::get<double>(data_) == std::get<double>(other.data_);
        case Type::STRING:
            return std::get<std::string>(data_) == std::get<std::string>(other.data_);
        case Type::VECTOR:
        case Type::MAP:
            return !other.hasElements();  // both empty
        case Type::INT_KEY_MAP:
            return asIntKeyMap() == other.asIntKeyMap();
    }
    return false;
}

ValueMap::ValueMap(std::initializer_list<value_type> entries) {
    entries_.reserve(entries.size());
    for (const value_type& entry : entries)
        try_emplace(entry.first, entry.second);
}

ValueMap ValueMap::fromEntries(container_type entries) {
    const auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    // Files keep their keys sorted, so the check is nearly always all the work there is.
    const auto unsorted =
        std::adjacent_find(entries.begin(), entries.end(),
                           [](const auto& a, const auto& b) { return !keyLess(a.first, b.first); });
    // The search above also stops at equal neighbours, so this branch handles duplicates as well
    // as wrong order. Strictly ascending or empty input skips it and is moved in unchanged.
    if (unsorted != entries.end()) {
        // The sort must be stable: equal keys have to stay in input order for the later one to win
        // below.
        std::stable_sort(entries.begin(), entries.end(), byKey);
        // kept marks the last entry of the compacted front part. Entries b=1, a=2, b=3 sort to
        // a=2, b=1, b=3; the last b overwrites the value of the one before, leaving a=2, b=3.
        // Comparing ++kept with next avoids moving an entry onto itself while no gap has opened.
        auto kept = entries.begin();
        for (auto next = entries.begin() + 1; next != entries.end(); ++next) {
            if (kept->first == next->first)
                kept->second = std::move(next->second);
            else if (++kept != next)
                *kept = std::move(*next);
        }
        entries.erase(kept + 1, entries.end());
    }
    ValueMap map;
    map.entries_ = std::move(entries);
    return map;
}

Value& ValueMap::at(std::string_view key) {
    const auto found = find(key);
    if (found == end())
        throw std::out_of_range("ValueMap::at: no such key");
    return found->second;
}

const Value& ValueMap::at(std::string_view key) const {
    const auto found = find(key);
    if (found == end())
        throw std::out_of_range("ValueMap::at: no such key");
    return found->second;
}

std::pair<ValueMap::iterator, bool> ValueMap::insert(value_type entry) {
    // The first entry not below the key is both the only place an equal key could be and the place
    // where inserting keeps the order.
    const auto place = lower_bound(entry.first);
    if (place != entries_.end() && place->first == entry.first)
        return {place, false};
    return {entries_.insert(place, std::move(entry)), true};
}

ValueMap::size_type ValueMap::erase(std::string_view key) {
    const auto found = find(key);
    if (found == end())
        return 0;
    entries_.erase(found);
    return 1;
}

// Both sides are sorted and hold a key only once, so comparing entry by entry does not depend on
// the order of insertion.
bool ValueMap::operator==(const ValueMap& other) const {
    return entries_ == other.entries_;
}

const Value& valueAt(const ValueMap& map, std::string_view key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

const Value& valueAt(const ValueMapIntKey& map, int key) {
    auto found = map.find(key);
    return found == map.end() ? Value::Null : found->second;
}

}  // namespace engine
