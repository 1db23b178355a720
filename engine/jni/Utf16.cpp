#include "engine/jni/Utf16.h"

#include "engine/base/Utf8.h"

namespace engine {

namespace {

// One code point from `index` on, U+FFFD for each bad sequence; moves `index` past what it read.
char32_t decodeOne(std::string_view text, std::size_t& index) {
    const Utf8::Sequence sequence = Utf8::decode(text.substr(index));
    index += sequence.length;
    return sequence.wellFormed ? sequence.codePoint : Utf8::kReplacementCharacter;
}

}  // namespace

std::u16string Utf16::fromUtf8(std::string_view utf8) {
    std::u16string out;
    // Enough for any input, as no sequence yields more units than it has bytes.
    out.reserve(utf8.size());
    std::size_t index = 0;
    while (index < utf8.size()) {
        const char32_t codePoint = decodeOne(utf8, index);
        if (codePoint < 0x10000) {
            out += static_cast<char16_t>(codePoint);
        } else {
            // U+1F600 leaves 0xF600: the top ten bits give D83D, the low ten DE00.
            const char32_t offset = codePoint - 0x10000;
            out += static_cast<char16_t>(0xD800 + (offset >> 10));
            out += static_cast<char16_t>(0xDC00 + (offset & 0x3FF));
        }
    }
    return out;
}

std::string Utf16::toUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            const char32_t high = unit - 0xD800;
            const char32_t low = utf16[i + 1] - 0xDC00;
            Utf8::append(out, 0x10000 + ((high << 10) | low));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            Utf8::append(out, Utf8::kReplacementCharacter);
        } else {
            Utf8::append(out, unit);
        }
    }
    return out;
}

}  // namespace engine
