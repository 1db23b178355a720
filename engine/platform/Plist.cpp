#include "engine/platform/Plist.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <tuple>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Whitespace-only text is kept only where it is an element's sole child ("<string> </string>");
// blanks between elements are dropped. Text is stored in its element (fewer nodes to build and
// walk). Comments, processing instructions and the doctype are skipped.
constexpr unsigned int kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                       pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The text content of a leaf element: the text stored in it, then any further character data
// and CDATA sections joined. Points into the document when there is one piece (the usual case),
// into `joined` otherwise.
std::string_view textOf(const pugi::xml_node& element, std::string& joined) {
    const char* stored = element.value();
    pugi::xml_node child = element.first_child();
    if (!child)
        return stored;
    joined = stored;
    for (; child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            joined += child.value();
    }
    return joined;
}

pugi::xml_node nextElement(pugi::xml_node node) {
    while (node && node.type() != pugi::node_element)
        node = node.next_sibling();
    return node;
}

class Reader {
public:
    explicit Reader(std::string_view origin) : origin_(origin) {}

    bool read(const pugi::xml_node& element, Value& out) {
        const std::string_view name = element.name();
        switch (name.size()) {
            case 4:
                if (name == "dict")
                    return readDict(element, out);
                if (name == "real")
                    return readReal(element, out);
                if (name == "true")
                    return assign(out, Value(true));
                if (name == "data")
                    return readData(element, out);
                if (name == "date")
                    return assign(out, Value(trimmed(textOf(element, buffer_))));
                break;
            case 5:
                if (name == "array")
                    return readArray(element, out);
                if (name == "false")
                    return assign(out, Value(false));
                break;
            case 6:
                if (name == "string")
                    return assign(out, Value(textOf(element, buffer_)));
                break;
            case 7:
                if (name == "integer")
                    return readInteger(element, out);
                break;
            default:
                break;
        }
        return fail("unknown element <%s>", element.name());
    }

    template <class... Args>
    bool fail(const char* format, Args... args) {
        char message[256];
        if constexpr (sizeof...(Args) == 0)
            std::snprintf(message, sizeof message, "%s", format);
        else
            std::snprintf(message, sizeof message, format, args...);
        log("Plist: cannot read %.*s: %s", static_cast<int>(origin_.size()), origin_.data(), message);
        return false;
    }

private:
    static bool assign(Value& out, Value value) {
        out = std::move(value);
        return true;
    }

    bool readDict(const pugi::xml_node& element, Value& out) {
        const Nesting nesting(depth_);
        if (depth_ > kMaxDepth)
            return fail("nested deeper than %d", kMaxDepth);
        ValueMap map;
        for (pugi::xml_node key = nextElement(element.first_child()); key;
             key = nextElement(key.next_sibling())) {
            if (std::strcmp(key.name(), "key") != 0)
                return fail("<%s> where a <key> belongs", key.name());
            const pugi::xml_node valueElement = nextElement(key.next_sibling());
            const std::string_view name = textOf(key, buffer_);
            if (!valueElement) {
                return fail("key \"%.*s\" without a value", static_cast<int>(name.size()), name.data());
            }
            // Writers sort their keys, so the end is almost always the right place. A duplicate
            // key finds its earlier entry, and the later value wins, as with other readers.
            const auto entry =
                map.emplace_hint(map.end(), std::piecewise_construct,
                                 std::forward_as_tuple(name.data(), name.size()), std::tuple<>());
            if (!read(valueElement, entry->second))
                return false;
            key = valueElement;
        }
        out = Value(std::move(map));
        return true;
    }

    bool readArray(const pugi::xml_node& element, Value& out) {
        const Nesting nesting(depth_);
        if (depth_ > kMaxDepth)
            return fail("nested deeper than %d", kMaxDepth);
        ValueVector vector;
        size_t count = 0;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
            ++count;
        vector.reserve(count);
        for (pugi::xml_node child = nextElement(element.first_child()); child;
             child = nextElement(child.next_sibling())) {
            if (!read(child, vector.emplace_back()))
                return false;
        }
        out = Value(std::move(vector));
        return true;
    }

    bool readInteger(const pugi::xml_node& element, Value& out) {
        const std::string_view text = textOf(element, buffer_);
        std::string_view digits = trimmed(text);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        int base = 10;
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
            base = 16;
            digits.remove_prefix(2);
        }
        uint64_t magnitude = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
        const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
            magnitude > limit) {
            return fail("bad integer \"%.*s\"", static_cast<int>(text.size()), text.data());
        }
        out = Value(static_cast<long long>(negative ? 0 - magnitude : magnitude));
        return true;
    }

    bool readReal(const pugi::xml_node& element, Value& out) {
        const std::string_view text = textOf(element, buffer_);
        std::string_view number = trimmed(text);
        if (!number.empty() && number.front() == '+')
            number.remove_prefix(1);
        double result = 0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
        if (number.empty() || end != number.data() + number.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range)) {
            return fail("bad real \"%.*s\"", static_cast<int>(text.size()), text.data());
        }
        out = Value(result);
        return true;
    }

    // Data reads as its base64 text without the line breaks and indentation writers add.
    bool readData(const pugi::xml_node& element, Value& out) {
        std::string text;
        for (char c : textOf(element, buffer_)) {
            if (!isBlank(c))
                text += c;
        }
        out = Value(std::move(text));
        return true;
    }

    std::string_view origin_;
    // Reading recurses, so a hostile file nested without end would otherwise exhaust the stack.
    static constexpr int kMaxDepth = 256;
    struct Nesting {
        explicit Nesting(int& depth) : depth_(++depth) {}
        ~Nesting() { --depth_; }
        int& depth_;
    };

    std::string buffer_;  // reused for texts that come in several pieces
    int depth_ = 0;
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `text` whose code point XML 1.0
// can carry (no surrogate, no U+FFFE or U+FFFF, nothing past U+10FFFF), or 0.
std::size_t carriableSequenceLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return continuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (!continuation(1) || !continuation(2))
            return 0;
        const unsigned codePoint = (lead & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
        const bool fits =
            codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF) && codePoint < 0xFFFE;
        return fits ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3))
            return 0;
        const unsigned codePoint = (lead & 0x07u) << 18 | (byte(1) & 0x3Fu) << 12 | (byte(2) & 0x3Fu) << 6;
        return codePoint >= 0x10000 && codePoint <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

bool needsNoReplacement(std::string_view text) {
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = carriableSequenceLength(text);
        if (length == 0 || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'))
            return false;
        text.remove_prefix(length);
    }
    return true;
}

// The text with U+FFFD for each piece that XML 1.0 cannot carry at all, even as a reference (control
// characters other than tab, line feed and carriage return, NUL among them; bytes that are not
// UTF-8; surrogates; U+FFFE and U+FFFF), so that every reader can read the file and a text is
// never cut short at a NUL. Counts the replacements.
std::string carriable(std::string_view text, int& replaced) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const char c = text.front();
        const std::size_t length = carriableSequenceLength(text);
        if (length == 0 || (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')) {
            out += kReplacementCharacter;
            ++replaced;
        } else {
            out.append(text.data(), length);
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return out;
}

// Escapes markup characters and the carriage return (which readers fold into a line feed).
void appendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#xD;";
                break;
            default:
                out += c;
        }
    }
}

void appendFloating(std::string& out, double number, bool single) {
    char buffer[64];
    const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(number))
                               : std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    ~Writer() {
        if (replaced_ > 0)
            log("Plist: %d characters that XML cannot carry were written as U+FFFD", replaced_);
    }

    void write(const Value& value, int depth) {
        switch (value.getType()) {
            case Value::Type::NONE:
            case Value::Type::STRING:
                line(depth, "<string>");
                writeText(value.asString());
                out_ += "</string>\n";
                break;
            case Value::Type::BOOLEAN:
                line(depth, value.asBool() ? "<true/>\n" : "<false/>\n");
                break;
            case Value::Type::BYTE:
            case Value::Type::INTEGER:
            case Value::Type::UNSIGNED:
                line(depth, "<integer>");
                out_ += std::to_string(value.asInt64());
                out_ += "</integer>\n";
                break;
            case Value::Type::FLOAT:
            case Value::Type::DOUBLE:
                line(depth, "<real>");
                appendFloating(out_, value.asDouble(), value.getType() == Value::Type::FLOAT);
                out_ += "</real>\n";
                break;
            case Value::Type::VECTOR:
                writeArray(value.asValueVector(), depth);
                break;
            case Value::Type::MAP:
                writeDict(value.asValueMap(), depth);
                break;
            case Value::Type::INT_KEY_MAP:
                writeIntKeyDict(value.asIntKeyMap(), depth);
                break;
        }
    }

    void writeDict(const ValueMap& map, int depth) {
        if (map.empty()) {
            line(depth, "<dict/>\n");
            return;
        }
        line(depth, "<dict>\n");
        const bool keysCarriable = std::all_of(
            map.begin(), map.end(), [](const auto& entry) { return needsNoReplacement(entry.first); });
        if (keysCarriable) {
            // std::map keeps the keys sorted already.
            for (const auto& [key, value] : map) {
                if (!value.isNull())
                    writeEntry(key, value, depth + 1);
            }
        } else {
            // Keys written as XML can carry them can change their order or become alike: the
            // written keys stay sorted and unique, the first of a clash kept.
            std::map<std::string, const Value*> written;
            for (const auto& [key, value] : map) {
                if (!value.isNull() && !written.emplace(carriable(key, replaced_), &value).second)
                    log("Plist: two keys are alike once written as XML can carry them; the first is kept");
            }
            for (const auto& [key, value] : written)
                writeEntry(key, *value, depth + 1);
        }
        line(depth, "</dict>\n");
    }

    void writeArray(const ValueVector& vector, int depth) {
        if (vector.empty()) {
            line(depth, "<array/>\n");
            return;
        }
        line(depth, "<array>\n");
        for (const Value& value : vector)
            write(value, depth + 1);
        line(depth, "</array>\n");
    }

private:
    void line(int depth, const char* text) {
        out_.append(static_cast<size_t>(depth), '\t');
        out_ += text;
    }

    void writeEntry(std::string_view key, const Value& value, int depth) {
        line(depth, "<key>");
        appendEscaped(out_, key);
        out_ += "</key>\n";
        write(value, depth);
    }

    void writeText(std::string_view text) {
        if (needsNoReplacement(text))
            appendEscaped(out_, text);
        else
            appendEscaped(out_, carriable(text, replaced_));
    }

    void writeIntKeyDict(const ValueMapIntKey& map, int depth) {
        // Text keys sort as text, so "10" comes before "9".
        ValueMap byText;
        for (const auto& [key, value] : map)
            byText.emplace(std::to_string(key), value);
        writeDict(byText, depth);
    }

    std::string& out_;
    int replaced_ = 0;
};

template <class WriteRoot>
std::string document(WriteRoot writeRoot) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    {
        Writer writer(out);
        writeRoot(writer);
    }
    out += "</plist>\n";
    return out;
}

std::optional<Value> readDocument(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                                  std::string_view origin) {
    Reader reader(origin);
    if (!parsed) {
        reader.fail("%s at byte %lld", parsed.description(), static_cast<long long>(parsed.offset));
        return std::nullopt;
    }
    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), "plist") == 0) {
        root = root.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; });
        if (!root) {
            reader.fail("an empty <plist>");
            return std::nullopt;
        }
    }
    if (std::strcmp(root.name(), "dict") != 0 && std::strcmp(root.name(), "array") != 0) {
        reader.fail("the root is <%s>, not a dict or an array", root.name());
        return std::nullopt;
    }
    Value value;
    if (!reader.read(root, value))
        return std::nullopt;
    return value;
}

// XML has no NUL character. The in-place reader would take one as the end of the document and the
// copying reader as an error; both refuse it here, before either looks.
bool isFreeOfNul(std::string_view bytes, std::string_view origin) {
    const bool utf16 = bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') ||
                                             (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
    std::size_t at = std::string_view::npos;
    if (!utf16) {
        at = bytes.find('\0');
    } else {
        for (std::size_t i = 2; i + 1 < bytes.size() && at == std::string_view::npos; i += 2) {
            if (bytes[i] == '\0' && bytes[i + 1] == '\0')
                at = i;
        }
    }
    if (at == std::string_view::npos)
        return true;
    Reader(origin).fail("a NUL character at byte %lld", static_cast<long long>(at));
    return false;
}

}  // namespace

std::optional<Value> Plist::parse(std::string_view bytes, std::string_view origin) {
    if (!isFreeOfNul(bytes, origin))
        return std::nullopt;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(bytes.data(), bytes.size(), kParseOptions);
    return readDocument(document, parsed, origin);
}

std::optional<Value> Plist::parseInPlace(std::string bytes, std::string_view origin) {
    if (!isFreeOfNul(bytes, origin))
        return std::nullopt;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer_inplace(bytes.data(), bytes.size(), kParseOptions);
    return readDocument(document, parsed, origin);
}

std::string Plist::serialize(const Value& root) {
    if (root.getType() == Value::Type::VECTOR)
        return serialize(root.asValueVector());
    if (root.getType() == Value::Type::INT_KEY_MAP) {
        return document([&](Writer& writer) { writer.write(root, 0); });
    }
    return serialize(root.asValueMap());
}

std::string Plist::serialize(const ValueMap& root) {
    return document([&](Writer& writer) { writer.writeDict(root, 0); });
}

std::string Plist::serialize(const ValueVector& root) {
    return document([&](Writer& writer) { writer.writeArray(root, 0); });
}

}  // namespace engine
