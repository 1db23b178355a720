// The engine's generic value: what property lists read into and what description files,
// save files and event user data are made of. Copies are deep; a read never inserts. Copying,
// comparing and destroying walk a tree without a call per level, so that a tree nested as deep
// as the property-list reader allows costs little of a thread's stack.
//
// Collections are held in the value itself and a map is a sorted vector of its entries, so a
// tree read from a file costs about one allocation per collection. As with any vector, adding to
// a collection may move the values inside it: see ValueMap for what an insertion invalidates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMapIntKey = std::map<int, Value>;

// A map from text to value kept as a vector sorted by key (byte order, as std::less on strings):
// lookups are binary searches, iteration is in key order, and the whole map is one block.
//
// Unlike std::map, an insertion (operator[] of an absent key, try_emplace, emplace, insert or
// insert_or_assign adding an entry) moves the entries after the new one, and every entry when
// the map grows: it invalidates every reference, pointer and iterator to the map's entries and to
// the values they hold in place (a nested map or vector object, a text). What a nested map or
// vector holds lives in a block of its own and does not move. Erasing invalidates those at and
// after the erased entry. The value handed to an insertion, or assigned to the entry operator[]
// makes (map["a"] = map["c"]), may come from the same map: it is taken before anything moves.
class ValueMap {
public:
    using key_type = std::string;
    using mapped_type = Value;
    // Unlike std::map the key is not const: changing it through an iterator breaks the order.
    using value_type = std::pair<std::string, Value>;
    using container_type = std::vector<value_type>;
    using iterator = container_type::iterator;
    using const_iterator = container_type::const_iterator;
    using size_type = std::size_t;

    ValueMap() = default;
    // As with std::map, the first of two equal keys is kept.
    ValueMap(std::initializer_list<value_type> entries);
    // Entries in any order; of two equal keys the later is kept, as a reader of a file where a
    // key comes twice expects.
    static ValueMap fromEntries(container_type entries);

    // Defined after Value, which the entries need whole.
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    const_iterator cbegin() const;
    const_iterator cend() const;
    size_type size() const;
    bool empty() const;
    void clear();
    void reserve(size_type count);

    iterator lower_bound(std::string_view key);
    const_iterator lower_bound(std::string_view key) const;
    iterator find(std::string_view key);
    const_iterator find(std::string_view key) const;
    size_type count(std::string_view key) const;
    bool contains(std::string_view key) const;

    // The entry, inserted as null when absent.
    Value& operator[](std::string_view key);
    // The entry; throws std::out_of_range when absent, as std::map does.
    Value& at(std::string_view key);
    const Value& at(std::string_view key) const;

    // Inserts when the key is absent; the existing entry is left as it is otherwise.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(std::string_view key, Args&&... args);
    template <class Key, class... Args>
    std::pair<iterator, bool> emplace(Key&& key, Args&&... args) {
        return try_emplace(std::string_view(key), std::forward<Args>(args)...);
    }
    std::pair<iterator, bool> insert(value_type entry);
    template <class V>
    std::pair<iterator, bool> insert_or_assign(std::string_view key, V&& value);

    iterator erase(const_iterator position);
    iterator erase(const_iterator first, const_iterator last);
    size_type erase(std::string_view key);

    bool operator==(const ValueMap& other) const;

private:
    friend class Value;  // its deep copy fills a map's entries in order

    iterator insertAt(const_iterator place, std::string_view key, Value value);

    container_type entries_;
};

class Value {
public:
    // BYTE exists for code that builds it; property lists read integers as INTEGER, and as
    // UNSIGNED only those past the largest INTEGER (up to 2^64 - 1).
    enum class Type {
        NONE,
        BYTE,
        INTEGER,
        UNSIGNED,
        FLOAT,
        DOUBLE,
        BOOLEAN,
        STRING,
        VECTOR,
        MAP,
        INT_KEY_MAP
    };

    static const Value Null;

    Value() = default;
    explicit Value(bool value) : data_(value) {}
    explicit Value(unsigned char value) : data_(value) {}
    explicit Value(int value) : data_(static_cast<int64_t>(value)) {}
    explicit Value(unsigned int value) : data_(uint64_t{value}) {}
    explicit Value(unsigned long value) : data_(uint64_t{value}) {}
    explicit Value(unsigned long long value) : data_(uint64_t{value}) {}
    explicit Value(long value) : data_(static_cast<int64_t>(value)) {}
    explicit Value(long long value) : data_(static_cast<int64_t>(value)) {}
    explicit Value(float value) : data_(value) {}
    explicit Value(double value) : data_(value) {}
    explicit Value(const char* value) : data_(std::string(value ? value : "")) {}
    explicit Value(std::string value) : data_(std::move(value)) {}
    explicit Value(std::string_view value) : data_(std::string(value)) {}
    explicit Value(ValueVector value) : data_(std::move(value)) {}
    explicit Value(ValueMap value) : data_(std::move(value)) {}
    explicit Value(ValueMapIntKey value) : data_(Box<ValueMapIntKey>(std::move(value))) {}

    // Leaves and empty collections are copied and destroyed at once; a tree goes to a walk.
    Value(const Value& other) : data_(other.hasElements() ? Data() : other.data_) {
        if (other.hasElements())
            copyTree(other);
    }
    Value(Value&&) noexcept = default;
    [[gnu::always_inline]] ~Value() {
        if (hasElements())
            destroyTree();
    }
    // Takes its operand by value: the copy is made before the left side is evaluated, so that
    // map["a"] = map["c"] copies the entry before making "a" moves it, and before the old content
    // is destroyed, so that node = node["child"] keeps the child.
    Value& operator=(Value other) noexcept;

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::NONE; }
    bool isNumber() const;

    // Conversions never fail: a kind that does not convert reads as 0, "", false or empty. A real
    // read as an int is cut toward zero and held within the int range.
    int asInt() const;        // text: atoi rules (blanks, sign, leading digits, else 0)
    int64_t asInt64() const;  // an unsigned value past the largest int64 reads as the largest
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;           // text: false for "", "0" and "false"
    std::string asString() const;  // int: decimal; null: ""

    // The collection itself, or a shared empty one when the value is of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;

    // Mutable access: turns the value into an empty collection of that kind first when it is of
    // another kind.
    ValueVector& mutableVector();
    ValueMap& mutableMap();
    ValueMapIntKey& mutableIntKeyMap();

    // Map lookup without insertion: the entry, or Null.
    const Value& operator[](std::string_view key) const;
    // Vector lookup: the element, or Null when out of range.
    const Value& at(std::size_t index) const;

    // One line of JSON: keys in map order, texts quoted and escaped, reals always with a point
    // or an exponent ("nan" and "inf" as quoted texts).
    std::string getDescription() const;

    bool operator==(const Value& other) const;

private:
    // Deep-copying box for the int-keyed map, which std::map cannot hold in place before Value is
    // complete. It is rare: no file reads into it.
    template <class T>
    class Box {
    public:
        Box() : item_(std::make_unique<T>()) {}
        explicit Box(T item) : item_(std::make_unique<T>(std::move(item))) {}
        Box(const Box& other) : item_(std::make_unique<T>(*other.item_)) {}
        Box(Box&&) noexcept = default;
        Box& operator=(const Box& other) {
            item_ = std::make_unique<T>(*other.item_);
            return *this;
        }
        Box& operator=(Box&&) noexcept = default;
        T& get() { return *item_; }
        const T& get() const { return *item_; }

    private:
        std::unique_ptr<T> item_;
    };

    // In the order of Type.
    using Data = std::variant<std::monostate, unsigned char, int64_t, uint64_t, float, double, bool,
                              std::string, ValueVector, ValueMap, Box<ValueMapIntKey>>;
    Data data_;

    // A map or vector that is not empty.
    bool hasElements() const {
        if (const auto* vector = std::get_if<ValueVector>(&data_))
            return !vector->empty();
        if (const auto* map = std::get_if<ValueMap>(&data_))
            return !map->empty();
        return false;
    }
    void copyTree(const Value& source);
    void destroyTree();
    static bool equalTrees(const Value& a, const Value& b);
};

inline ValueMap::iterator ValueMap::begin() {
    return entries_.begin();
}
inline ValueMap::iterator ValueMap::end() {
    return entries_.end();
}
inline ValueMap::const_iterator ValueMap::begin() const {
    return entries_.begin();
}
inline ValueMap::const_iterator ValueMap::end() const {
    return entries_.end();
}
inline ValueMap::const_iterator ValueMap::cbegin() const {
    return entries_.cbegin();
}
inline ValueMap::const_iterator ValueMap::cend() const {
    return entries_.cend();
}
inline ValueMap::size_type ValueMap::size() const {
    return entries_.size();
}
inline bool ValueMap::empty() const {
    return entries_.empty();
}
inline void ValueMap::clear() {
    entries_.clear();
}
inline void ValueMap::reserve(size_type count) {
    entries_.reserve(count);
}
inline ValueMap::iterator ValueMap::erase(const_iterator position) {
    return entries_.erase(position);
}
inline ValueMap::iterator ValueMap::erase(const_iterator first, const_iterator last) {
    return entries_.erase(first, last);
}

inline ValueMap::const_iterator ValueMap::lower_bound(std::string_view key) const {
    return std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const value_type& entry, std::string_view wanted) { return entry.first < wanted; });
}

inline ValueMap::iterator ValueMap::lower_bound(std::string_view key) {
    return entries_.begin() + (std::as_const(*this).lower_bound(key) - entries_.cbegin());
}

inline ValueMap::const_iterator ValueMap::find(std::string_view key) const {
    const auto found = lower_bound(key);
    return found != entries_.end() && found->first == key ? found : entries_.end();
}

inline ValueMap::iterator ValueMap::find(std::string_view key) {
    return entries_.begin() + (std::as_const(*this).find(key) - entries_.cbegin());
}

inline ValueMap::size_type ValueMap::count(std::string_view key) const {
    return find(key) == end() ? 0 : 1;
}

inline bool ValueMap::contains(std::string_view key) const {
    return find(key) != end();
}

// The new value is made from the arguments before the entries move (an argument may be one of
// them), then moved into its place.
inline ValueMap::iterator ValueMap::insertAt(const_iterator place, std::string_view key, Value value) {
    return entries_.emplace(place, std::piecewise_construct, std::forward_as_tuple(key),
                            std::forward_as_tuple(std::move(value)));
}

template <class... Args>
std::pair<ValueMap::iterator, bool> ValueMap::try_emplace(std::string_view key, Args&&... args) {
    const auto place = lower_bound(key);
    if (place != entries_.end() && place->first == key)
        return {place, false};
    return {insertAt(place, key, Value(std::forward<Args>(args)...)), true};
}

template <class V>
std::pair<ValueMap::iterator, bool> ValueMap::insert_or_assign(std::string_view key, V&& value) {
    const auto place = lower_bound(key);
    if (place != entries_.end() && place->first == key) {
        place->second = std::forward<V>(value);
        return {place, false};
    }
    return {insertAt(place, key, Value(std::forward<V>(value))), true};
}

inline Value& ValueMap::operator[](std::string_view key) {
    return try_emplace(key).first->second;
}

// Map lookup without insertion: the entry, or Value::Null.
const Value& valueAt(const ValueMap& map, std::string_view key);
const Value& valueAt(const ValueMapIntKey& map, int key);

// atoi rules on text: leading blanks, an optional sign, then decimal digits; 0 when none.
int64_t parseLeadingInteger(std::string_view text);

// A decimal that from_chars read but found out of range (an optional "-", digits, a point, an
// exponent), as strtod reads it without the locale: an infinity past the largest double, a zero
// below the smallest, each with the text's sign.
double realPastRange(std::string_view number);

}  // namespace engine
