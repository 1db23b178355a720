/*
 * Turns base64 text into bytes and, where those start with a gzip or zlib header, inflates them
 * with zlib. decode runs fromBase64 first, looks at the first two bytes, then either calls inflate
 * with the 16 MiB bound or hands the bytes back unchanged. A failure in either step comes out as
 * an empty vector, with no separate error code.
 */
#include "engine/scene/EmbeddedImageData.h"

#include <zlib.h>

namespace engine {

namespace {

// An embedded particle picture is small; a bound keeps a hostile file from filling memory.
constexpr std::size_t kLargestImage = 16u << 20;

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

std::vector<uint8_t> EmbeddedImageData::fromBase64(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() * 3 / 4);
    uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
            continue;
        const int value = base64Value(c);
        if (value < 0)
            return {};
        // Old bits are left to shift out at the top, as the cast below keeps eight. For "TW" the
        // values 19 and 22 make 1238 in 12 bits; 1238 >> 4 is 77, the byte 'M', and 4 bits wait.
        buffer = (buffer << 6) | static_cast<uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<uint8_t>((buffer >> bits) & 0xff));
        }
    }
    return bytes;
}

std::vector<uint8_t> EmbeddedImageData::inflate(const std::vector<uint8_t>& compressed, std::size_t limit) {
    z_stream stream{};
    // 15 + 32: either a gzip or a zlib header, found by looking.
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};
    std::vector<uint8_t> out;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    uint8_t chunk[16384];
    while (result == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        result = ::inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // Checked after each chunk, so out passes the limit by one chunk at most.
        if (out.size() > limit) {
            result = Z_MEM_ERROR;
            break;
        }
        // A full chunk may mean that more output is pending, so only spare room with no input left
        // proves truncation.
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            result = Z_DATA_ERROR;  // the data ended before the stream did
        }
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::vector<uint8_t>();
}

std::vector<uint8_t> EmbeddedImageData::decode(std::string_view base64Text) {
    std::vector<uint8_t> bytes = fromBase64(base64Text);
    if (bytes.size() < 2)
        return {};
    const bool gzip = bytes[0] == 0x1f && bytes[1] == 0x8b;
    // The two header bytes, read as a big-endian number, must divide by 31: 0x78 0x9c is 30876, or
    // 31 * 996.
    const bool zlib = bytes[0] == 0x78 && (bytes[0] * 256 + bytes[1]) % 31 == 0;
    return gzip || zlib ? inflate(bytes, kLargestImage) : bytes;
}

}  // namespace engine
