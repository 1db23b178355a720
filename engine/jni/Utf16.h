// Text conversion between the engine's UTF-8 and Java's UTF-16. Java's own "modified UTF-8"
// breaks characters outside the basic plane, so texts cross JNI as UTF-16 through these.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Utf16 {
public:
    // Malformed input (a stray continuation byte, an overlong form, an encoded surrogate, a
    // value past U+10FFFF, a truncated sequence) becomes U+FFFD for each bad sequence.
    static std::u16string fromUtf8(std::string_view utf8);
    // An unpaired surrogate becomes U+FFFD.
    static std::string toUtf8(std::u16string_view utf16);
};

}  // namespace engine
