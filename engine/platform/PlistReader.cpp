#include "engine/platform/Plist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <deque>
#include <limits>
#include <optional>
#include <tuple>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Character classes looked up by byte: the scans below run over every byte of a file.
enum CharacterClass : unsigned char { NAME_END = 1, TEXT_STOP = 2 };

constexpr auto kCharacterClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (unsigned char c : {' ', '\t', '\n', '\r', '/', '>'})
        classes[c] |= NAME_END;
    for (unsigned char c : {'<', '&', '\r'})
        classes[c] |= TEXT_STOP;
    return classes;
}();

bool isOfClass(char c, CharacterClass characterClass) {
    return kCharacterClasses[static_cast<unsigned char>(c)] & characterClass;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Whether the bytes at `at` are `text`. Element names are a few bytes long: two overlapping
// loads from each side compare them without a call or a loop.
bool sameShortText(const char* at, std::string_view text) {
    const char* wanted = text.data();
    const std::size_t size = text.size();
    const auto same = [at, wanted](auto word, std::size_t offset) {
        decltype(word) mine;
        decltype(word) theirs;
        std::memcpy(&mine, at + offset, sizeof mine);
        std::memcpy(&theirs, wanted + offset, sizeof theirs);
        return mine == theirs;
    };
    if (size >= 4 && size <= 8)
        return same(uint32_t{}, 0) && same(uint32_t{}, size - 4);
    if (size >= 2 && size < 4)
        return same(uint16_t{}, 0) && same(uint16_t{}, size - 2);
    return std::memcmp(at, wanted, size) == 0;
}

// Whether an element's name is `literal`, compared at a length known here: a load or two.
template <std::size_t N>
bool isName(std::string_view name, const char (&literal)[N]) {
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

bool startsWith(const char* at, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - at) >= prefix.size() &&
           std::memcmp(at, prefix.data(), prefix.size()) == 0;
}

// UTF-16 (after its byte order mark) as UTF-8, or nothing when a surrogate is unpaired or a unit
// is cut short.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool littleEndian) {
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<uint32_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t codePoint = unit(i);
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            return std::nullopt;
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            if (i + 4 > bytes.size())
                return std::nullopt;
            const uint32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        Utf8::append(out, codePoint);
    }
    return out;
}

// The XML of a property list at the level of its markup: start and end tags, comments,
// processing instructions, CDATA sections, the doctype, entity and character references. It reads
// the bytes where they lie and never writes into them; a failure is logged with the origin.
class XmlScanner {
public:
    XmlScanner(std::string_view bytes, std::string_view origin)
        : begin_(bytes.data()), at_(bytes.data()), end_(bytes.data() + bytes.size()), origin_(origin) {}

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

protected:
    struct Tag {
        std::string_view name;
        bool empty = false;  // written <name/>
    };
    enum class Node { START, END };

    bool failAt(const char* what) {
        return fail("%s at byte %lld", what, static_cast<long long>(at_ - begin_));
    }

    std::string_view readName() {
        const char* start = at_;
        while (at_ != end_ && !isOfClass(*at_, NAME_END))
            ++at_;
        return {start, static_cast<std::size_t>(at_ - start)};
    }

    // At "<name": the name, then attributes skipped up to the closing '>' or "/>".
    [[gnu::always_inline]] bool readStartTag(Tag& tag) {
        ++at_;
        tag.name = readName();
        tag.empty = false;
        if (tag.name.empty())
            return failAt("a tag without a name");
        // Tags without attributes, nearly all of them, end right after their name.
        if (at_ != end_ && *at_ == '>') {
            ++at_;
            return true;
        }
        if (startsWith(at_, end_, "/>")) {
            tag.empty = true;
            at_ += 2;
            return true;
        }
        return skipAttributes(tag);
    }

    [[gnu::noinline]] bool skipAttributes(Tag& tag) {
        if (!moveOutsideQuotesTo([](char c) { return c == '>' || c == '<'; }) || *at_ == '<')
            return failAt("an unfinished start tag");
        tag.empty = at_[-1] == '/';
        ++at_;
        return true;
    }

    // Moves to the first character outside quoted texts for which `stops` holds; false at the end.
    template <class Stops>
    bool moveOutsideQuotesTo(Stops stops) {
        char quote = 0;
        for (; at_ != end_; ++at_) {
            const char c = *at_;
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (stops(c)) {
                return true;
            }
        }
        return false;
    }

    // At "</": the end tag, which must close `name`.
    // The usual "</name>" is checked in line; anything else (blanks, a mismatch) apart, so that the
    // common case stays a leaf.
    [[gnu::always_inline]] bool readEndTag(std::string_view name) {
        if (static_cast<std::size_t>(end_ - at_) >= name.size() + 3 && at_[name.size() + 2] == '>' &&
            sameShortText(at_ + 2, name)) {
            at_ += name.size() + 3;
            return true;
        }
        return readUnusualEndTag(name);
    }

    [[gnu::noinline]] bool readUnusualEndTag(std::string_view name) {
        const char* start = at_;
        at_ += 2;
        const std::string_view closed = readName();
        while (at_ != end_ && isBlank(*at_))
            ++at_;
        if (at_ == end_ || *at_ != '>')
            return failAt("an unfinished end tag");
        ++at_;
        if (closed != name) {
            at_ = start;
            return failAt("mismatched end tag");
        }
        return true;
    }

    // Skips past `terminator`, or fails at the end of the bytes.
    bool skipPast(std::string_view terminator, const char* what) {
        const std::string_view rest(at_, static_cast<std::size_t>(end_ - at_));
        const std::size_t found = rest.find(terminator);
        if (found == std::string_view::npos)
            return failAt(what);
        at_ += found + terminator.size();
        return true;
    }

    // At "<!" or "<?": a comment, processing instruction or CDATA section (appended to `text` when
    // given, else skipped). False for anything else, which the caller reports.
    bool skipMarkup(std::string* text, bool& handled) {
        handled = true;
        if (startsWith(at_, end_, "<!--"))
            return skipPast("-->", "an unfinished comment");
        if (startsWith(at_, end_, "<?"))
            return skipPast("?>", "an unfinished processing instruction");
        if (startsWith(at_, end_, "<![CDATA[")) {
            at_ += 9;
            const char* start = at_;
            if (!skipPast("]]>", "an unfinished CDATA section"))
                return false;
            if (text)
                appendFolded(*text, std::string_view(start, static_cast<std::size_t>(at_ - 3 - start)));
            return true;
        }
        handled = false;
        return true;
    }

    // Before and after the root: blanks, comments, processing instructions and one doctype.
    bool skipOutsideRoot() {
        while (at_ != end_) {
            if (isBlank(*at_)) {
                ++at_;
                continue;
            }
            if (*at_ != '<')
                return failAt("text outside the root element");
            if (startsWith(at_, end_, "<!DOCTYPE")) {
                if (!skipDoctype())
                    return false;
                continue;
            }
            bool handled = false;
            if (!skipMarkup(nullptr, handled))
                return false;
            if (!handled)
                return true;  // the root's start tag, or what the caller refuses
        }
        return true;
    }

    // The doctype with any internal subset in brackets; quoted texts may hold either bracket.
    bool skipDoctype() {
        int brackets = 0;
        at_ += 9;
        const bool closed = moveOutsideQuotesTo([&brackets](char c) {
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            return c == '>' && brackets <= 0;
        });
        if (!closed)
            return failAt("an unfinished doctype");
        ++at_;
        return true;
    }

    // Inside a dict, an array or <plist>: skips text and markup up to the next start or end tag.
    bool nextNode(Node& node) {
        for (;;) {
            const void* open = std::memchr(at_, '<', static_cast<std::size_t>(end_ - at_));
            if (!open) {
                at_ = end_;
                return failAt("unexpected end");
            }
            at_ = static_cast<const char*>(open);
            const char next = at_ + 1 != end_ ? at_[1] : '\0';
            if (next == '/') {
                node = Node::END;
                return true;
            }
            if (next != '!' && next != '?') {
                node = Node::START;
                return true;
            }
            bool handled = false;
            if (!skipMarkup(nullptr, handled))
                return false;
            // Comments and processing instructions are passed over; any other "<!" is refused.
            if (!handled)
                return failAt("a declaration inside an element");
        }
    }

    // Calls `readChild` with each child element's start tag read, through the element's end tag.
    template <class ReadChild>
    bool forEachChild(const Tag& tag, ReadChild readChild) {
        if (tag.empty)
            return true;
        for (;;) {
            Node node;
            if (!nextNode(node))
                return false;
            if (node == Node::END)
                return readEndTag(tag.name);
            Tag child;
            if (!readStartTag(child) || !readChild(child))
                return false;
        }
    }

    // Texts fold their line ends as XML does: "\r\n" and a lone '\r' become '\n'.
    static void appendFolded(std::string& out, std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r') {
                out += text[i];
            } else {
                out += '\n';
                if (i + 1 < text.size() && text[i + 1] == '\n')
                    ++i;
            }
        }
    }

    // At '&': the character it stands for appended. An unknown entity stays as written.
    bool appendReference(std::string& out) {
        const std::string_view rest(at_, std::min<std::size_t>(static_cast<std::size_t>(end_ - at_), 16));
        const std::size_t semicolon = rest.find(';');
        const std::string_view name =
            semicolon == std::string_view::npos ? std::string_view() : rest.substr(1, semicolon - 1);
        static constexpr std::pair<std::string_view, char> kNamed[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, character] : kNamed) {
            if (name == entity) {
                out += character;
                at_ += semicolon + 1;
                return true;
            }
        }
        if (name.size() >= 2 && name[0] == '#') {
            const bool hexadecimal = name[1] == 'x';
            const std::string_view digits = name.substr(hexadecimal ? 2 : 1);
            uint32_t codePoint = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), codePoint,
                                                      hexadecimal ? 16 : 10);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
                codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
                return failAt("a bad character reference");
            Utf8::append(out, codePoint);
            at_ += semicolon + 1;
            return true;
        }
        out += '&';
        ++at_;
        return true;
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    std::string_view origin_;
};

// Reads the XML of a property list in one pass over its bytes, straight into values: no document
// tree, and texts viewed in place unless entities, CDATA sections or carriage returns make them
// differ from their bytes. Comments, processing instructions and the doctype are skipped;
// attributes are skipped; elements inside a text are skipped, their texts kept.
class Reader : XmlScanner {
public:
    Reader(std::string_view bytes, std::string_view origin) : XmlScanner(bytes, origin) {
        // The stacks hold the open collections' values, which a save file's one dict makes as
        // many as its entries: room for what a file of this size can hold, up to a bound.
        const std::size_t room = std::min<std::size_t>(bytes.size() / 16, 1024);
        values_.reserve(room);
        keys_.reserve(room);
    }

    std::optional<Value> readDocument() {
        if (startsWith(at_, end_, "\xEF\xBB\xBF"))
            at_ += 3;
        if (!skipOutsideRoot())
            return std::nullopt;
        if (at_ == end_) {
            failAt("no root element");
            return std::nullopt;
        }
        Tag root;
        if (!readStartTag(root))
            return std::nullopt;
        if (root.name == "plist") {
            if (!readPlistContent(root))
                return std::nullopt;
        } else if (!readRoot(root)) {
            return std::nullopt;
        }
        Value value = std::move(values_.back());
        if (!skipOutsideRoot())
            return std::nullopt;
        if (at_ != end_) {
            failAt("content after the root element");
            return std::nullopt;
        }
        return value;
    }

private:
    // An element read only to be passed over, nested within the same bound as values. The names of
    // the open elements are kept on `skipped_`, not the call stack, as `readValue` keeps its own.
    bool skipElement(const Tag& tag) {
        const std::size_t outer = open_.size();
        if (outer + 1 > kMaxDepth)
            return failNestedTooDeep();
        if (tag.empty)
            return true;
        const std::size_t base = skipped_.size();
        skipped_.push_back(tag.name);
        while (skipped_.size() > base) {
            Node node;
            if (!nextNode(node))
                return false;
            if (node == Node::END) {
                if (!readEndTag(skipped_.back()))
                    return false;
                skipped_.pop_back();
                continue;
            }
            Tag child;
            if (!readStartTag(child))
                return false;
            if (outer + skipped_.size() - base + 1 > kMaxDepth)
                return failNestedTooDeep();
            if (!child.empty)
                skipped_.push_back(child.name);
        }
        return true;
    }

    // The text content of a leaf element, through its end tag. Viewed in the bytes when it is one
    // plain piece (the usual case), else gathered in `buffer_`.
    [[gnu::always_inline]] bool readText(const Tag& tag, std::string_view& text) {
        if (tag.empty) {
            text = {};
            return true;
        }
        const char* start = at_;
        const char* plainEnd = at_;
        while (plainEnd != end_ && !isOfClass(*plainEnd, TEXT_STOP))
            ++plainEnd;
        if (plainEnd != end_ && *plainEnd == '<' && plainEnd + 1 != end_ && plainEnd[1] == '/') {
            at_ = plainEnd;
            text = std::string_view(start, static_cast<std::size_t>(plainEnd - start));
            return readEndTag(tag.name);
        }
        return gatherText(tag, start, plainEnd, text);
    }

    [[gnu::noinline]] bool gatherText(const Tag& tag, const char* start, const char* plainEnd,
                                      std::string_view& text) {
        buffer_.assign(start, plainEnd);
        at_ = plainEnd;
        for (;;) {
            if (at_ == end_)
                return failAt("unexpected end");
            const char c = *at_;
            if (c == '&') {
                if (!appendReference(buffer_))
                    return false;
            } else if (c == '\r') {
                buffer_ += '\n';
                ++at_;
                if (at_ != end_ && *at_ == '\n')
                    ++at_;
            } else if (c != '<') {
                buffer_ += c;
                ++at_;
            } else if (at_ + 1 != end_ && at_[1] == '/') {
                text = buffer_;
                return readEndTag(tag.name);
            } else {
                bool handled = false;
                if (!skipMarkup(&buffer_, handled))
                    return false;
                if (!handled) {
                    if (at_ + 1 != end_ && at_[1] == '!')
                        return failAt("a declaration inside an element");
                    Tag child;
                    if (!readStartTag(child) || !skipElement(child))
                        return false;
                }
            }
        }
    }

    bool readPlistContent(const Tag& plist) {
        if (plist.empty)
            return fail("an empty <plist>");
        bool read = false;
        // Only the first element is the property list; any after it are passed over.
        const bool well = forEachChild(plist, [this, &read](const Tag& child) {
            const bool done = read ? skipElement(child) : readRoot(child);
            read = true;
            return done;
        });
        return well && (read || fail("an empty <plist>"));
    }

    bool readRoot(const Tag& tag) {
        if (tag.name != "dict" && tag.name != "array") {
            return fail("the root is <%.*s>, not a dict or an array", static_cast<int>(tag.name.size()),
                        tag.name.data());
        }
        return readValue(tag);
    }

    // Reads an element's value, with all that is nested in it, onto the top of `values_`: values
    // are made where they are kept until their collection is complete. The open collections are
    // kept on `open_`, not the call stack: a file may nest as deep as the bound, and the main
    // thread, which also hosts the Java VM, has little stack to spare.
    bool readValue(Tag tag) {
        const std::size_t outer = open_.size();
        for (;;) {
            switch (readElement(tag)) {
                case Element::FAILED:
                    return false;
                case Element::LEAF:
                    break;
                case Element::DICT:
                    if (!open(tag, true))
                        return false;
                    break;
                case Element::ARRAY:
                    if (!open(tag, false))
                        return false;
                    break;
            }
            // On to the start tag of the next value, closing the collections that end before it.
            for (;;) {
                if (open_.size() == outer)
                    return true;
                Node node;
                if (!nextNode(node))
                    return false;
                if (node == Node::END) {
                    if (!readEndTag(open_.back().name))
                        return false;
                    close();
                    continue;
                }
                if (!readStartTag(tag) || (open_.back().dict && !readKey(tag)))
                    return false;
                break;
            }
        }
    }

    enum class Element { FAILED, LEAF, DICT, ARRAY };

    // Reads a leaf element's value onto the top of `values_`, or answers which collection the
    // element opens.
    Element readElement(const Tag& tag) {
        const std::string_view name = tag.name;
        std::string_view text;
        const auto leaf = [](bool read) { return read ? Element::LEAF : Element::FAILED; };
        switch (name.size()) {
            case 4:
                if (isName(name, "dict"))
                    return Element::DICT;
                if (isName(name, "real"))
                    return leaf(readText(tag, text) && readReal(text));
                if (isName(name, "true"))
                    return leaf(readText(tag, text) && push(true));
                if (isName(name, "data"))
                    return leaf(readText(tag, text) && readData(text));
                if (isName(name, "date"))
                    return leaf(readText(tag, text) && push(trimmed(text)));
                break;
            case 5:
                if (isName(name, "array"))
                    return Element::ARRAY;
                if (isName(name, "false"))
                    return leaf(readText(tag, text) && push(false));
                break;
            case 6:
                if (isName(name, "string"))
                    return leaf(readText(tag, text) && push(text));
                break;
            case 7:
                if (isName(name, "integer"))
                    return leaf(readText(tag, text) && readInteger(text));
                break;
            default:
                break;
        }
        fail("unknown element <%.*s>", static_cast<int>(name.size()), name.data());
        return Element::FAILED;
    }

    template <class T>
    bool push(T&& value) {
        values_.emplace_back(std::forward<T>(value));
        return true;
    }

    // At a dict's or an array's start tag: an empty one is its value at once, any other is opened.
    bool open(const Tag& tag, bool dict) {
        if (open_.size() + 1 > kMaxDepth)
            return failNestedTooDeep();
        if (tag.empty) {
            if (dict)
                return push(ValueMap());
            return push(ValueVector());
        }
        open_.push_back({tag.name, dict, keys_.size(), values_.size(), gatheredKeys_.size()});
        return true;
    }

    // At a start tag inside a dict, which must be a key's: the key, then the start tag of its value
    // read into `tag`.
    bool readKey(Tag& tag) {
        if (!isName(tag.name, "key"))
            return fail("<%.*s> where a <key> belongs", static_cast<int>(tag.name.size()), tag.name.data());
        std::string_view name;
        Node node;
        if (!readText(tag, name) || !nextNode(node))
            return false;
        if (node == Node::END)
            return fail("key \"%.*s\" without a value", static_cast<int>(name.size()), name.data());
        if (name.data() == buffer_.data())
            name = gatheredKeys_.emplace_back(name);  // the buffer is reused by the next text
        keys_.push_back(name);
        return readStartTag(tag);
    }

    // After the innermost open collection's end tag: its values, and a dict's keys, become the
    // collection, made at its size.
    void close() {
        const Open& collection = open_.back();
        if (collection.dict) {
            ValueMap::container_type entries;
            entries.reserve(keys_.size() - collection.firstKey);
            for (std::size_t key = collection.firstKey, value = collection.firstValue; key < keys_.size();
                 ++key, ++value)
                entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(keys_[key]),
                                     std::forward_as_tuple(std::move(values_[value])));
            keys_.resize(collection.firstKey);
            gatheredKeys_.resize(collection.firstGathered);
            values_.resize(collection.firstValue);
            // A key that comes twice keeps its later value, as with other readers.
            values_.emplace_back(ValueMap::fromEntries(std::move(entries)));
        } else {
            const auto begin = values_.begin() + static_cast<std::ptrdiff_t>(collection.firstValue);
            ValueVector elements(std::make_move_iterator(begin), std::make_move_iterator(values_.end()));
            values_.resize(collection.firstValue);
            values_.emplace_back(std::move(elements));
        }
        open_.pop_back();
    }

    bool failNestedTooDeep() { return fail("nested deeper than %zu", kMaxDepth); }

    // Most integers are a few decimal digits, read here at once; blanks, a sign, hexadecimal and
    // the edges of 64 bits go the careful way.
    bool readInteger(std::string_view text) {
        if (!text.empty() && text.size() <= 18) {
            long long number = 0;
            for (const char c : text) {
                if (c < '0' || c > '9')
                    return readAnyInteger(text);
                number = number * 10 + (c - '0');
            }
            return push(number);
        }
        return readAnyInteger(text);
    }

    // An integer reads exactly from the smallest int64 up to 2^64 - 1 (as UNSIGNED past the largest
    // int64), as plistlib and libplist read it; past either end it reads as that end with a log
    // line, so that one number never loses a whole file.
    [[gnu::noinline]] bool readAnyInteger(std::string_view text) {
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
        if (digits.empty() || end != digits.data() + digits.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range)) {
            return fail("bad integer \"%.*s\"", static_cast<int>(text.size()), text.data());
        }
        constexpr uint64_t kSmallestMagnitude = uint64_t{1} << 63;  // of the smallest int64
        if (error == std::errc::result_out_of_range || (negative && magnitude > kSmallestMagnitude)) {
            magnitude = negative ? kSmallestMagnitude : std::numeric_limits<uint64_t>::max();
            logPastRange(text, negative ? "-9223372036854775808" : "18446744073709551615");
        }
        if (negative)
            return push(static_cast<long long>(0 - magnitude));
        if (magnitude > static_cast<uint64_t>(std::numeric_limits<long long>::max()))
            return push(magnitude);
        return push(static_cast<long long>(magnitude));
    }

    // Names the key of the innermost dict entry the number lies in: its own, or its array's.
    void logPastRange(std::string_view text, const char* readAs) {
        const auto origin = static_cast<int>(origin_.size());
        const auto number = static_cast<int>(text.size());
        if (keys_.empty()) {
            log("Plist: %.*s: the integer \"%.*s\" in the root array lies past 64 bits; read as %s", origin,
                origin_.data(), number, text.data(), readAs);
            return;
        }
        const std::string_view key = keys_.back();
        log("Plist: %.*s: the integer \"%.*s\" of the key \"%.*s\" lies past 64 bits; read as %s", origin,
            origin_.data(), number, text.data(), static_cast<int>(key.size()), key.data(), readAs);
    }

    bool readReal(std::string_view text) {
        std::string_view number = trimmed(text);
        if (!number.empty() && number.front() == '+')
            number.remove_prefix(1);
        double result = 0;
        if (readShortDecimal(number, result))
            return push(result);
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
        if (number.empty() || end != number.data() + number.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range)) {
            return fail("bad real \"%.*s\"", static_cast<int>(text.size()), text.data());
        }
        if (error == std::errc::result_out_of_range)
            result = realPastRange(number);
        return push(result);
    }

    // Most reals are short decimals such as "0.125": with at most 15 digits the digits and the
    // power of ten are both exact doubles, so one division rounds correctly, as from_chars does.
    static bool readShortDecimal(std::string_view number, double& result) {
        static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                  1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
        const bool negative = !number.empty() && number.front() == '-';
        if (negative)
            number.remove_prefix(1);
        uint64_t digits = 0;
        int count = 0;
        int fractionDigits = -1;  // -1 until the point
        for (char c : number) {
            if (c >= '0' && c <= '9') {
                digits = digits * 10 + static_cast<uint64_t>(c - '0');
                if (fractionDigits >= 0)
                    ++fractionDigits;
                if (++count > 15)
                    return false;
            } else if (c == '.' && fractionDigits < 0 && count > 0) {
                fractionDigits = 0;
            } else {
                return false;
            }
        }
        if (count == 0 || fractionDigits == 0)
            return false;
        const double magnitude =
            static_cast<double>(digits) / kPowersOfTen[fractionDigits < 0 ? 0 : fractionDigits];
        result = negative ? -magnitude : magnitude;
        return true;
    }

    // Data reads as its base64 text without the line breaks and indentation writers add.
    bool readData(std::string_view text) {
        std::string kept;
        kept.reserve(text.size());
        for (char c : text) {
            if (!isBlank(c))
                kept += c;
        }
        return push(std::move(kept));
    }

    // The deepest nesting a file may have; the walks over a value tree take one call per 32
    // levels of it.
    static constexpr std::size_t kMaxDepth = 256;
    struct Open {
        std::string_view name;
        bool dict;
        std::size_t firstKey;
        std::size_t firstValue;
        std::size_t firstGathered;
    };

    std::string buffer_;  // texts that differ from their bytes
    // The values of the open arrays and dicts and the keys of the open dicts, innermost last.
    // Keys are viewed in the bytes; those that differ from their bytes are kept in gatheredKeys_,
    // whose texts stay in place as it grows.
    std::vector<Value> values_;
    std::vector<std::string_view> keys_;
    std::deque<std::string> gatheredKeys_;
    std::vector<Open> open_;                 // the arrays and dicts being read, innermost last
    std::vector<std::string_view> skipped_;  // the names of the elements being passed over
};

// XML has no NUL character: one is refused here, with the byte it stands at, before the reader
// looks.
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
    XmlScanner(bytes, origin).fail("a NUL character at byte %lld", static_cast<long long>(at));
    return false;
}

}  // namespace

std::optional<Value> Plist::parse(std::string_view bytes, std::string_view origin) {
    if (!isFreeOfNul(bytes, origin))
        return std::nullopt;
    const bool littleEndian = startsWith(bytes.data(), bytes.data() + bytes.size(), "\xFF\xFE");
    if (littleEndian || startsWith(bytes.data(), bytes.data() + bytes.size(), "\xFE\xFF")) {
        const std::optional<std::string> converted = utf16ToUtf8(bytes.substr(2), littleEndian);
        if (!converted) {
            XmlScanner(bytes, origin).fail("UTF-16 that is cut short or has an unpaired surrogate");
            return std::nullopt;
        }
        return Reader(*converted, origin).readDocument();
    }
    return Reader(bytes, origin).readDocument();
}

}  // namespace engine
