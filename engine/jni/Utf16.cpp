/*
 * Converts text between UTF-8 and UTF-16 by way of single char32_t code points. From UTF-8,
 * decodeOne consumes one sequence at a time and its result is written as one unit or a surrogate
 * pair; in the other direction pairs are joined and appendUtf8 writes one to four bytes. Bad input
 * does not stop either conversion, since U+FFFD takes its place and the loop goes on.
 */
#include "engine/jni/Utf16.h"

#include <cstdint>

namespace engine {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes one code point starting at `index` and moves `index` past what it consumed.
char32_t decodeOne(std::string_view text, std::size_t& index) {
    // The caller must keep index below text.size(). Without the unsigned cast, a signed char of
    // 0x80 or more would be negative and pass as ASCII below.
    const auto lead = static_cast<unsigned char>(text[index]);
    // Moved before any return, so even a bad byte advances the caller's loop.
    ++index;
    if (lead < 0x80)
        return lead;

    int length = 0;
    char32_t codePoint = 0;
    // Smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is rejected as
    // overlong.
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return kReplacement;  // a stray continuation byte or an invalid lead byte
    }

    for (int i = 1; i < length; ++i) {
        if (index >= text.size() || !isContinuation(static_cast<unsigned char>(text[index])))
            return kReplacement;  // truncated: the byte that broke the sequence starts the next one
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC, six bits a step.
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[index]) & 0x3F);
        ++index;
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    if (codePoint < minimum || codePoint > 0x10FFFF || surrogate)
        return kReplacement;
    return codePoint;
}

void appendUtf8(std::string& out, char32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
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
            appendUtf8(out, 0x10000 + ((high << 10) | low));
            // Skips the low half, which would otherwise count as unpaired and add a U+FFFD.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace engine
