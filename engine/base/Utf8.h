// UTF-8 in one place: the encoder and the decoder behind the texts that cross JNI and the
// property-list reader and writer. The decoder takes only well-formed sequences (no overlong
// form, no encoded surrogate, nothing past U+10FFFF); what stands for the rest is each caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class Utf8 {
public:
    static constexpr char32_t kReplacementCharacter = 0xFFFD;

    struct Sequence {
        bool wellFormed = false;
        char32_t codePoint = 0;  // 0 when not well formed
        // The bytes of the sequence; when it is not well formed, the lead byte and the
        // continuation bytes that follow it, as many as the lead announces: a sequence cut short
        // ends before the byte that broke it, which starts the next one.
        std::size_t length = 0;
    };

    // The sequence at the start of `text`, which is not empty.
    static Sequence decode(std::string_view text);
    // Appends the UTF-8 form of a code point of at most U+10FFFF.
    static void append(std::string& out, char32_t codePoint);
};

}  // namespace engine
