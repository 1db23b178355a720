#include "engine/platform/Plist.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {
namespace {

// Whether XML 1.0 can carry the character in a text at all, even as a reference: not a control
// character other than tab, line feed and carriage return (NUL among them), not U+FFFE or U+FFFF.
bool isCarriable(const Utf8::Sequence& sequence) {
    const char32_t c = sequence.codePoint;
    if (!sequence.wellFormed || c == 0xFFFE || c == 0xFFFF)
        return false;
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r';
}

bool needsNoReplacement(std::string_view text) {
    while (!text.empty()) {
        const char c = text.front();
        // Printable ASCII, nearly every key and text, needs no decoding.
        if (c >= 0x20 && c < 0x7F) {
            text.remove_prefix(1);
            continue;
        }
        const Utf8::Sequence sequence = Utf8::decode(text);
        if (!isCarriable(sequence))
            return false;
        text.remove_prefix(sequence.length);
    }
    return true;
}

// The text with one U+FFFD for each character that XML cannot carry and for each byte that is
// not UTF-8, so that every reader can read the file and a text is never cut short at a NUL.
// Counts the replacements. U+FFFE and U+FFFF are well-formed characters and go whole; a sequence
// that is not well formed (a surrogate's or a code point's past U+10FFFF among them) goes a byte
// at a time, each byte its own U+FFFD.
std::string carriable(std::string_view text, int& replaced) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8::Sequence sequence = Utf8::decode(text);
        if (isCarriable(sequence)) {
            out.append(text.data(), sequence.length);
        } else {
            Utf8::append(out, Utf8::kReplacementCharacter);
            ++replaced;
        }
        text.remove_prefix(sequence.wellFormed ? sequence.length : 1);
    }
    return out;
}

// True when every byte is printable ASCII other than the markup characters: nearly every key and
// text of a save, written as it stands.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c <= 0x7E; ++c)
        plain[static_cast<std::size_t>(c)] = c != '&' && c != '<' && c != '>';
    return plain;
}();

bool isPlainText(std::string_view text) {
    for (const char c : text) {
        if (!kPlainBytes[static_cast<unsigned char>(c)])
            return false;
    }
    return true;
}

// The document being written. Room is made ahead in doubling steps and filled by plain copies:
// a save is hundreds of short pieces, and appending each to a string costs more than its bytes.
class Output {
public:
    explicit Output(std::size_t expectedSize) { bytes_.resize(expectedSize); }

    void put(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }
    // Fixed pieces: copies of a known size, which the compiler writes out in place.
    template <std::size_t N>
    void put(const char (&piece)[N]) {
        std::memcpy(room(N - 1), piece, N - 1);
        used_ += N - 1;
    }
    // Eight tabs at a time, of which only `depth` are kept: no loop for the usual shallow lines.
    void tabs(int depth) {
        static constexpr char kTabs[kTabRun + 1] = "\t\t\t\t\t\t\t\t";
        const auto count = static_cast<std::size_t>(depth);
        char* at = room(count + kTabRun);
        for (std::size_t written = 0; written < count; written += kTabRun)
            std::memcpy(at + written, kTabs, kTabRun);
        used_ += count;
    }
    std::size_t size() const { return used_; }
    void truncate(std::size_t size) { used_ = size; }
    std::string take() {
        bytes_.resize(used_);
        return std::move(bytes_);
    }

private:
    char* room(std::size_t size) {
        if (bytes_.size() - used_ < size) [[unlikely]]
            grow(size);
        return bytes_.data() + used_;
    }
    [[gnu::noinline]] void grow(std::size_t size) {
        bytes_.resize(std::max(bytes_.size() * 2, used_ + size));
    }

    static constexpr std::size_t kTabRun = 8;

    std::string bytes_;
    std::size_t used_ = 0;
};

// Escapes markup characters and the carriage return (which readers fold into a line feed).
void putEscaped(Output& out, std::string_view text) {
    if (isPlainText(text)) {
        out.put(text);
        return;
    }
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view escaped;
        switch (text[i]) {
            case '&':
                escaped = "&amp;";
                break;
            case '<':
                escaped = "&lt;";
                break;
            case '>':
                escaped = "&gt;";
                break;
            case '\r':
                escaped = "&#xD;";
                break;
            default:
                continue;
        }
        out.put(text.substr(run, i - run));
        out.put(escaped);
        run = i + 1;
    }
    out.put(text.substr(run));
}

void putInteger(Output& out, int64_t number) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void putFloating(Output& out, double number, bool single) {
    char buffer[64];
    const auto result = single ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(number))
                               : std::to_chars(buffer, buffer + sizeof buffer, number);
    out.put(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// Writes values as XML. The open arrays and dicts are kept on a stack of frames of its own, not
// the call stack: a tree as deep as the reader's bound must be written on a small stack too.
class Writer {
public:
    explicit Writer(Output& out) : out_(out) {}
    ~Writer() {
        for (int clash = 0; clash < clashes_; ++clash)
            log("Plist: two keys are alike once written as XML can carry them; the first is kept");
        if (replaced_ > 0)
            log("Plist: %d characters that XML cannot carry were written as U+FFFD", replaced_);
    }

    // Each writes a whole root, whose first line has no tabs.
    void write(const Value& value) {
        writeValue(value, 0);
        finish();
    }
    void writeDict(const ValueMap& map) {
        openDict(map, 0);
        finish();
    }
    void writeArray(const ValueVector& vector) {
        openArray(vector, 0);
        finish();
    }

private:
    // What has been written so far, to go back to.
    struct Mark {
        std::size_t size;
        int replaced;
        int clashes;
    };
    using ListedEntries = std::vector<std::pair<std::string, const Value*>>;

    // An array or dict whose start tag is written: its elements or entries are written in turn,
    // then its end tag.
    struct Frame {
        const ValueVector* array = nullptr;
        const ValueMap* dict = nullptr;  // written in map order while no key needs a replacement
        // The entries of a dict with keys that needed a character replaced or of an int-keyed
        // map, as written: sorted and unique.
        ListedEntries listed;
        bool isListed = false;
        std::size_t next = 0;
        int depth = 0;  // of the start and end tags
        Mark start{};   // just after the start tag
    };

    void finish() {
        while (!frames_.empty()) {
            if (writeNext(frames_.back()))
                continue;
            const Frame& done = frames_.back();
            out_.tabs(done.depth);
            if (done.array)
                out_.put("</array>\n");
            else
                out_.put("</dict>\n");
            frames_.pop_back();
        }
    }

    // Writes the frame's next children: true when one of them opened a frame of its own (which
    // may have moved `frame`) or the frame is to be written again, false when the frame is done.
    // The loops keep their place in locals, which the writes to the output cannot change, and
    // store it before each write that may open a frame.
    bool writeNext(Frame& frame) {
        const int depth = frame.depth + 1;
        if (frame.array) {
            const auto end = frame.array->end();
            std::size_t next = frame.next;
            for (auto element = frame.array->begin() + static_cast<std::ptrdiff_t>(next); element != end;) {
                const Value& value = *element++;
                frame.next = ++next;
                out_.tabs(depth);
                if (writeValue(value, depth))
                    return true;
            }
            return false;
        }
        if (frame.isListed) {
            for (std::size_t next = frame.next; next < frame.listed.size();) {
                const auto& [key, value] = frame.listed[next++];
                frame.next = next;
                if (writeEntry(key, false, *value, depth))
                    return true;
            }
            return false;
        }
        // In map order, which is the written order while no key needs a character replaced.
        const auto end = frame.dict->end();
        std::size_t next = frame.next;
        for (auto entry = frame.dict->begin() + static_cast<std::ptrdiff_t>(next); entry != end;) {
            const auto& [key, value] = *entry++;
            ++next;
            const bool plain = isPlainText(key);
            if (!plain && !needsNoReplacement(key)) {
                goBack(frame.start);
                // Known from now on, so that an enclosing dict written again does not try it twice.
                mapsWithReplacedKeys_.push_back(frame.dict);
                listReplacedKeys(frame);
                return true;
            }
            if (value.isNull())
                continue;
            frame.next = next;
            if (writeEntry(key, plain, value, depth))
                return true;
        }
        return false;
    }

    // After the tabs of the value's first line: a leaf whole, a collection's start tag with a
    // frame opened for its content (true).
    bool writeValue(const Value& value, int depth) {
        switch (value.getType()) {
            case Value::Type::NONE:
            case Value::Type::STRING:
                out_.put("<string>");
                writeText(value.asString());
                out_.put("</string>\n");
                return false;
            case Value::Type::BOOLEAN:
                writeBoolean(value.asBool());
                return false;
            case Value::Type::BYTE:
            case Value::Type::INTEGER:
                out_.put("<integer>");
                putInteger(out_, value.asInt64());
                out_.put("</integer>\n");
                return false;
            case Value::Type::UNSIGNED:
                // Its text is its exact value, which may lie past the largest signed integer.
                out_.put("<integer>");
                out_.put(value.asString());
                out_.put("</integer>\n");
                return false;
            case Value::Type::FLOAT:
            case Value::Type::DOUBLE:
                out_.put("<real>");
                putFloating(out_, value.asDouble(), value.getType() == Value::Type::FLOAT);
                out_.put("</real>\n");
                return false;
            case Value::Type::VECTOR:
                return openArray(value.asValueVector(), depth);
            case Value::Type::MAP:
                return openDict(value.asValueMap(), depth);
            case Value::Type::INT_KEY_MAP:
                return openIntKeyDict(value.asIntKeyMap(), depth);
        }
        return false;
    }

    bool openArray(const ValueVector& vector, int depth) {
        if (vector.empty()) {
            out_.put("<array/>\n");
            return false;
        }
        out_.put("<array>\n");
        Frame& frame = frames_.emplace_back();
        frame.array = &vector;
        frame.depth = depth;
        return true;
    }

    bool openDict(const ValueMap& map, int depth) {
        Frame* frame = openDictFrame(map.empty(), depth);
        if (!frame)
            return false;
        frame->dict = &map;
        if (std::find(mapsWithReplacedKeys_.begin(), mapsWithReplacedKeys_.end(), &map) !=
            mapsWithReplacedKeys_.end())
            listReplacedKeys(*frame);
        return true;
    }

    bool openIntKeyDict(const ValueMapIntKey& map, int depth) {
        Frame* frame = openDictFrame(map.empty(), depth);
        if (!frame)
            return false;
        frame->isListed = true;
        for (const auto& [key, value] : map) {
            if (!value.isNull())
                frame->listed.emplace_back(std::to_string(key), &value);
        }
        // Text keys sort as text, so "10" comes before "9".
        std::sort(frame->listed.begin(), frame->listed.end());
        return true;
    }

    // The frame of a dict whose start tag is written, or none when the dict is empty and written
    // whole.
    Frame* openDictFrame(bool empty, int depth) {
        if (empty) {
            out_.put("<dict/>\n");
            return nullptr;
        }
        out_.put("<dict>\n");
        Frame& frame = frames_.emplace_back();
        frame.depth = depth;
        frame.start = {out_.size(), replaced_, clashes_};
        return &frame;
    }

    void goBack(const Mark& mark) {
        out_.truncate(mark.size);
        replaced_ = mark.replaced;
        clashes_ = mark.clashes;
    }

    // Keys written as XML can carry them can change their order or become alike: the written
    // keys stay sorted and unique, the first of a clash kept.
    void listReplacedKeys(Frame& frame) {
        std::map<std::string, const Value*> written;
        for (const auto& [key, value] : *frame.dict) {
            if (!value.isNull() && !written.emplace(carriable(key, replaced_), &value).second)
                ++clashes_;
        }
        frame.listed.assign(written.begin(), written.end());
        frame.isListed = true;
        frame.next = 0;
    }

    // Writes an entry, true when its value opened a frame.
    bool writeEntry(std::string_view key, bool plainKey, const Value& value, int depth) {
        out_.tabs(depth);
        out_.put("<key>");
        if (plainKey)
            out_.put(key);
        else
            putEscaped(out_, key);
        out_.put("</key>\n");
        out_.tabs(depth);
        // A flag, the commonest entry of the saves, is written without the general dispatch.
        if (value.getType() == Value::Type::BOOLEAN) {
            writeBoolean(value.asBool());
            return false;
        }
        return writeValue(value, depth);
    }

    void writeBoolean(bool value) {
        if (value)
            out_.put("<true/>\n");
        else
            out_.put("<false/>\n");
    }

    void writeText(std::string_view text) {
        if (isPlainText(text) || needsNoReplacement(text))
            putEscaped(out_, text);
        else
            putEscaped(out_, carriable(text, replaced_));
    }

    Output& out_;
    int replaced_ = 0;
    int clashes_ = 0;
    std::vector<const ValueMap*> mapsWithReplacedKeys_;
    std::vector<Frame> frames_;  // the open arrays and dicts, innermost last
};

// Room for the header and about one short entry per element of the root, so that a flat save is
// written without growing its buffer.
constexpr std::size_t kDocumentFrame = 256;
constexpr std::size_t kBytesPerRootElement = 32;

template <class WriteRoot>
std::string document(std::size_t rootElements, WriteRoot writeRoot) {
    Output out(kDocumentFrame + kBytesPerRootElement * rootElements);
    out.put(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n");
    {
        Writer writer(out);
        writeRoot(writer);
    }
    out.put("</plist>\n");
    return out.take();
}

}  // namespace

std::string Plist::serialize(const Value& root) {
    if (root.getType() == Value::Type::VECTOR)
        return serialize(root.asValueVector());
    if (root.getType() == Value::Type::INT_KEY_MAP) {
        return document(root.asIntKeyMap().size(), [&](Writer& writer) { writer.write(root); });
    }
    return serialize(root.asValueMap());
}

std::string Plist::serialize(const ValueMap& root) {
    return document(root.size(), [&](Writer& writer) { writer.writeDict(root); });
}

std::string Plist::serialize(const ValueVector& root) {
    return document(root.size(), [&](Writer& writer) { writer.writeArray(root); });
}

}  // namespace engine
