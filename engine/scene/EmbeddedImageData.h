// Particle files may carry their picture inside: base64 text of the image file, usually
// gzip-compressed. This turns that text back into the image file's bytes.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class EmbeddedImageData {
public:
    // Empty when the text is not base64 or the compressed data is broken. Data that is not
    // compressed passes through as it was.
    static std::vector<uint8_t> decode(std::string_view base64Text);

    static std::vector<uint8_t> fromBase64(std::string_view text);
    // Inflates gzip or zlib data; empty when broken or larger than `limit` bytes.
    static std::vector<uint8_t> inflate(const std::vector<uint8_t>& compressed, std::size_t limit);
};

}  // namespace engine
