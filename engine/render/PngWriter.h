// Encodes a drawn picture as PNG and writes it whole: to a temporary file renamed over the old
// one, so a capture never leaves half a file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class PngWriter {
public:
    // Empty when the surface cannot be encoded.
    static std::vector<uint8_t> encode(SDL_Surface* surface);
    // False (with a log line) when encoding or writing fails; the old file then stays.
    static bool write(SDL_Surface* surface, const std::string& path);
};

}  // namespace engine
