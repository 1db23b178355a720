// XML property lists (UTF-8, or UTF-16 with a byte order mark): bytes to a Value and back. A dict
// root reads as a map, an array root as a vector. Dates and data read as their text (the date as
// written, data as its base64 text without line breaks). Integers read whole from the smallest
// int64 up to 2^64 - 1 (UNSIGNED past the largest int64) and past that as the nearest end, with
// a log line naming the key; reals past the range of a double read as signed infinities and
// zeros. The writer emits integer, real, true/false, string, array and dict, with dictionary keys
// sorted; a character XML 1.0 cannot carry in a text (NUL and other control characters, U+FFFE,
// U+FFFF) and each byte that is not UTF-8 is written as one U+FFFD with a log line, so that any
// reader can read what it writes. Neither reading nor writing costs a call per level of nesting.
// The reader is PlistReader.cpp, the writer PlistWriter.cpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

class Plist {
public:
    // The root value, or nothing (with a log line naming `origin`) when the bytes are not a
    // well-formed property list whose root is a dict or an array, hold a NUL character, or nest
    // deeper than 256. The bytes are read where they lie (UTF-16 once converted), never written
    // into and never past their end.
    static std::optional<Value> parse(std::string_view bytes, std::string_view origin = "plist");

    // A complete XML property list document for a map or vector root (anything else is written
    // as an empty dict). Null values are left out of dicts and written as empty texts in arrays,
    // so later indexes keep their place; int-keyed maps are written as dicts with decimal keys.
    static std::string serialize(const Value& root);
    static std::string serialize(const ValueMap& root);
    static std::string serialize(const ValueVector& root);
};

}  // namespace engine
