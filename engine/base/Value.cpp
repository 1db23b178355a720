#include "engine/base/Value.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
const ValueMapIntKey kEmptyIntKeyMap;

std::string formatFloating(double number, bool single) {
    char buffer[64];
    auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(number))
                         : std::to_chars(buffer, buffer + sizeof buffer, number);
    return std::string(buffer, result.ptr);
}

void describe(const Value& value, std::string& out, int depth) {
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    switch (value.getType()) {
        case Value::Type::VECTOR: {
            out += "[\n";
            for (const Value& element : value.asValueVector()) {
                out += indent + "  ";
                describe(element, out, depth + 1);
                out += "\n";
            }
            out += indent + "]";
            break;
        }
        case Value::Type::MAP: {
            out += "{\n";
            for (const auto& [key, element] : value.asValueMap()) {
                out += indent + "  " + key + ": ";
                describe(element, out, depth + 1);
                out += "\n";
            }
            out += indent + "}";
            break;
        }
        case Value::Type::INT_KEY_MAP: {
            out += "{\n";
            for (const auto& [key, element] : value.asIntKeyMap()) {
                out += indent + "  " + std::to_string(key) + ": ";
                describe(element, out, depth + 1);
                out += "\n";
            }
            out += indent + "}";
            break;
        }
        default:
            out += value.asString();
    }
}

}  // namespace

const Value Value::Null;

int64_t parseLeadingInteger(std::string_view text) {
    size_t position = 0;
    while (position < text.size() && (text[position] == ' ' || (text[position] >= '\t' && text[position] <= '\r'))) {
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
        if (result < (kMin + digit) / 10) {
            result = kMin;
            break;
        }
        result = result * 10 - digit;
    }
    if (!negative) {
        return result == kMin ? std::numeric_limits<int64_t>::max() : -result;
    }
    return result;
}

bool Value::isNumber() const {
    const Type type = getType();
    return type == Type::INTEGER || type == Type::FLOAT || type == Type::DOUBLE;
}

int64_t Value::asInt64() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return std::get<int64_t>(data_);
        case Type::FLOAT:
        case Type::DOUBLE: {
            const double number = asDouble();
            if (!(number == number)) return 0;
            if (number >= 9.2e18) return std::numeric_limits<int64_t>::max();
            if (number <= -9.2e18) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(number);
        }
        case Type::STRING:
            return parseLeadingInteger(std::get<std::string>(data_));
        default:
            return 0;
    }
}

int Value::asInt() const {
    const int64_t wide = asInt64();
    if (wide > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN:
            return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER:
            return static_cast<double>(std::get<int64_t>(data_));
        case Type::FLOAT:
            return std::get<float>(data_);
        case Type::DOUBLE:
            return std::get<double>(data_);
        case Type::STRING:
            return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
        default:
            return 0;
    }
}

float Value::asFloat() const {
    if (getType() == Type::FLOAT) return std::get<float>(data_);
    return static_cast<float>(asDouble());
}

bool Value::asBool() const {
    switch (getType()) {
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
    if (auto* box = std::get_if<Box<ValueVector>>(&data_)) return box->get();
    return kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    if (auto* box = std::get_if<Box<ValueMap>>(&data_)) return box->get();
    return kEmptyMap;
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    if (auto* box = std::get_if<Box<ValueMapIntKey>>(&data_)) return box->get();
    return kEmptyIntKeyMap;
}

ValueVector& Value::mutableVector() {
    if (!std::holds_alternative<Box<ValueVector>>(data_)) data_ = Box<ValueVector>();
    return std::get<Box<ValueVector>>(data_).get();
}

ValueMap& Value::mutableMap() {
    if (!std::holds_alternative<Box<ValueMap>>(data_)) data_ = Box<ValueMap>();
    return std::get<Box<ValueMap>>(data_).get();
}

ValueMapIntKey& Value::mutableIntKeyMap() {
    if (!std::holds_alternative<Box<ValueMapIntKey>>(data_)) data_ = Box<ValueMapIntKey>();
    return std::get<Box<ValueMapIntKey>>(data_).get();
}

const Value& Value::operator[](std::string_view key) const {
    return valueAt(asValueMap(), key);
}

const Value& Value::at(std::size_t index) const {
    const ValueVector& vector = asValueVector();
    return index < vector.size() ? vector[index] : Null;
}

std::string Value::getDescription() const {
    std::string out;
    describe(*this, out, 0);
    return out;
}

bool Value::operator==(const Value& other) const {
    if (getType() != other.getType()) return false;
    switch (getType()) {
        case Type::NONE:
            return true;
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
            return asValueVector() == other.asValueVector();
        case Type::MAP:
            return asValueMap() == other.asValueMap();
        case Type::INT_KEY_MAP:
            return asIntKeyMap() == other.asIntKeyMap();
    }
    return false;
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
