#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "engine/base/Utf8.h"

using engine::Utf8;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    bool wellFormed;
    char32_t codePoint;
    std::size_t length;
};

}  // namespace

TEST(Utf8, DecodesOneSequenceAndMeasuresWhatIsNotOne) {
    const DecodeCase cases[] = {
        {"ASCII", "Az", true, U'A', 1},
        {"NUL", std::string(1, '\0'), true, 0, 1},
        {"smallest of two bytes", "\xC2\x80", true, 0x80, 2},
        {"largest of two bytes", "\xDF\xBF", true, 0x7FF, 2},
        {"smallest of three bytes", "\xE0\xA0\x80", true, 0x800, 3},
        {"last before the surrogates", "\xED\x9F\xBF", true, 0xD7FF, 3},
        {"first after the surrogates", "\xEE\x80\x80", true, 0xE000, 3},
        {"U+FFFF is a character", "\xEF\xBF\xBF", true, 0xFFFF, 3},
        {"smallest of four bytes", "\xF0\x90\x80\x80", true, 0x10000, 4},
        {"largest code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
        {"stray continuation byte", "\x80z", false, 0, 1},
        {"byte that never leads", "\xFF", false, 0, 1},
        {"lead of five bytes", "\xF8\x88\x80\x80\x80", false, 0, 1},
        {"overlong NUL", "\xC0\x80", false, 0, 2},
        {"overlong of two bytes", "\xC1\xBF", false, 0, 2},
        {"overlong of three bytes", "\xE0\x9F\xBF", false, 0, 3},
        {"overlong of four bytes", "\xF0\x8F\xBF\xBF", false, 0, 4},
        {"high surrogate", "\xED\xA0\x80", false, 0, 3},
        {"low surrogate", "\xED\xBF\xBF", false, 0, 3},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 4},
        {"lead past U+10FFFF", "\xF5\x80\x80\x80", false, 0, 4},
        {"cut short at the end", "\xF0\x9F\x98", false, 0, 3},
        {"lead alone at the end", "\xC3", false, 0, 1},
        {"cut short by the next character", "\xE8\x84z", false, 0, 2},
        {"cut short by the next lead", "\xE8\xC3\xA9", false, 0, 1},
    };
    for (const DecodeCase& c : cases) {
        const Utf8::Sequence sequence = Utf8::decode(c.bytes);
        EXPECT_EQ(sequence.wellFormed, c.wellFormed) << c.name;
        EXPECT_EQ(sequence.codePoint, c.codePoint) << c.name;
        EXPECT_EQ(sequence.length, c.length) << c.name;
    }
}

TEST(Utf8, EncodesAtEachLength) {
    const struct {
        char32_t codePoint;
        std::string bytes;
    } cases[] = {
        {0, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        std::string out = "a";
        Utf8::append(out, c.codePoint);
        EXPECT_EQ(out, "a" + c.bytes) << std::hex << static_cast<unsigned>(c.codePoint);
    }
}

TEST(Utf8, EveryScalarValueReadsBackAsWritten) {
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        std::string bytes;
        Utf8::append(bytes, codePoint);
        const Utf8::Sequence sequence = Utf8::decode(bytes);
        ASSERT_TRUE(sequence.wellFormed && sequence.codePoint == codePoint && sequence.length == bytes.size())
            << std::hex << static_cast<unsigned>(codePoint);
    }
}
