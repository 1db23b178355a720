// The engine's generic value: what property lists read into and what description files,
// save files and event user data are made of. Copies are deep; a read never inserts.
#pragma once

#include <cstdint>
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
using ValueMap = std::map<std::string, Value, std::less<>>;
using ValueMapIntKey = std::map<int, Value>;

class Value {
public:
    // BYTE and UNSIGNED exist for code that builds them; property lists read integers as INTEGER.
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
    explicit Value(unsigned int value) : data_(value) {}
    explicit Value(long value) : data_(static_cast<int64_t>(value)) {}
    explicit Value(long long value) : data_(static_cast<int64_t>(value)) {}
    explicit Value(float value) : data_(value) {}
    explicit Value(double value) : data_(value) {}
    explicit Value(const char* value) : data_(std::string(value ? value : "")) {}
    explicit Value(std::string value) : data_(std::move(value)) {}
    explicit Value(std::string_view value) : data_(std::string(value)) {}
    explicit Value(ValueVector value) : data_(Box<ValueVector>(std::move(value))) {}
    explicit Value(ValueMap value) : data_(Box<ValueMap>(std::move(value))) {}
    explicit Value(ValueMapIntKey value) : data_(Box<ValueMapIntKey>(std::move(value))) {}

    Value(const Value&) = default;
    Value(Value&&) noexcept = default;
    ~Value() = default;
    // Safe when `other` lives inside this value (node = node["child"]): the new content is
    // taken whole before the old is destroyed.
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::NONE; }
    bool isNumber() const;

    // Conversions never fail: a kind that does not convert reads as 0, "", false or empty.
    int asInt() const;  // text: atoi rules (blanks, sign, leading digits, else 0)
    int64_t asInt64() const;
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
    // Deep-copying box: lets the variant hold recursive collections.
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
    std::variant<std::monostate, unsigned char, int64_t, unsigned int, float, double, bool, std::string,
                 Box<ValueVector>, Box<ValueMap>, Box<ValueMapIntKey>>
        data_;
};

// Map lookup without insertion: the entry, or Value::Null.
const Value& valueAt(const ValueMap& map, std::string_view key);
const Value& valueAt(const ValueMapIntKey& map, int key);

// atoi rules on text: leading blanks, an optional sign, then decimal digits; 0 when none.
int64_t parseLeadingInteger(std::string_view text);

}  // namespace engine
