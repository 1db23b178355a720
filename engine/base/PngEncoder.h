// Writes images as PNG through libpng: 8-bit RGBA at a fast compression level, since screenshots
// and captures are written while the game runs and read back once, if at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PngEncoder {
public:
    // `rgba` holds width × height × 4 bytes, rows from the top. Empty on a size mismatch or a
    // zero or too large size.
    static std::vector<uint8_t> encodeRGBA(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);
    // The same from rows `rowStride` bytes apart (at least width × 4), as a drawn surface holds
    // them. Empty (with a log line) when libpng refuses.
    static std::vector<uint8_t> encodeRGBA(uint32_t width, uint32_t height, const uint8_t* rgba,
                                           std::size_t rowStride);

    // zlib's checksums, which PNG's chunks and its compressed stream carry.
    static uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
    static uint32_t adler32(const uint8_t* data, std::size_t size, uint32_t adler = 1);

    // Larger sides are refused: a picture that big is a fault, not a screenshot.
    static constexpr uint32_t MAX_SIDE = 16384;
};

}  // namespace engine
