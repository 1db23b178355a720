// Writes images as PNG without an image library: 8-bit RGBA, the picture data in stored
// (uncompressed) deflate blocks, with the CRC-32 and Adler-32 checks the format requires.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class PngEncoder {
public:
    // `rgba` holds width × height × 4 bytes, rows from the top. Empty on a size mismatch or a
    // zero or too large size.
    static std::vector<uint8_t> encodeRGBA(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

    static uint32_t crc32(const uint8_t* data, std::size_t size, uint32_t crc = 0);
    static uint32_t adler32(const uint8_t* data, std::size_t size, uint32_t adler = 1);

    // Larger sides are refused: a picture that big is a fault, not a screenshot.
    static constexpr uint32_t MAX_SIDE = 16384;
};

}  // namespace engine
