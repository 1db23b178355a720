/*
 * Works out an image's size from its PNG header and, when a decoder is installed, lets that
 * decoder process the bytes for drawing. The header is read first in either case, so the decoder
 * starts from the size found there and may replace it. One decoder serves all threads and is
 * reached only under decoderMutex, as textures may be made on a loading thread.
 */
#include "engine/scene/Texture2D.h"

#include <mutex>

#include "engine/base/Log.h"

namespace engine {

namespace {

std::mutex decoderMutex;
Texture2D::PixelDecoder& installedDecoder() {
    static Texture2D::PixelDecoder decoder;
    return decoder;
}

uint32_t readBigEndian32(const std::vector<uint8_t>& bytes, std::size_t at) {
    // Each byte is widened before its shift; the bytes 0, 0, 1, 44 give 256 + 44 = 300.
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

int bitsPerPixelOf(uint8_t bitDepth, uint8_t colourType) {
    int channels = 1;
    switch (colourType) {
        case 2:
            channels = 3;
            break;  // RGB
        case 4:
            channels = 2;
            break;  // grey + alpha
        case 6:
            channels = 4;
            break;  // RGBA
        default:
            channels = 1;
            break;  // grey, palette
    }
    // RGBA at 8 bits gives 32, RGB at 16 bits gives 48.
    return channels * bitDepth;
}

}  // namespace

void Texture2D::setPixelDecoder(PixelDecoder decoder) {
    std::lock_guard lock(decoderMutex);
    // An empty function takes the decoder out again; a load that has already copied the old one
    // finishes with it.
    installedDecoder() = std::move(decoder);
}

bool Texture2D::hasPixelDecoder() {
    std::lock_guard lock(decoderMutex);
    return static_cast<bool>(installedDecoder());
}

bool Texture2D::readPngSize(const std::vector<uint8_t>& bytes, int& wide, int& high, int& bitsPerPixel) {
    static constexpr uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length, type, width, height, bit depth, colour type.
    if (bytes.size() < 26)
        return false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (bytes[i] != signature[i])
            return false;
    }
    if (bytes[12] != 'I' || bytes[13] != 'H' || bytes[14] != 'D' || bytes[15] != 'R')
        return false;
    const uint32_t width = readBigEndian32(bytes, 16);
    const uint32_t height = readBigEndian32(bytes, 20);
    // PNG limits both sides to 2^31-1; zero is not a valid image.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
        return false;
    // Results are written only after the checks have passed, so a failed read leaves the caller's
    // values alone.
    wide = static_cast<int>(width);
    high = static_cast<int>(height);
    bitsPerPixel = bitsPerPixelOf(bytes[24], bytes[25]);
    return true;
}

Texture2D* Texture2D::createWithImageData(const std::vector<uint8_t>& bytes, const std::string& key) {
    return createAutoreleasedWith<Texture2D>(
        [&](Texture2D& texture) { return texture.initWithImageData(bytes, key); });
}

bool Texture2D::initWithImageData(const std::vector<uint8_t>& bytes, const std::string& key) {
    path_ = key;
    const bool sized = readPngSize(bytes, pixelsWide_, pixelsHigh_, bitsPerPixel_);
    PixelDecoder decoder;
    {
        std::lock_guard lock(decoderMutex);
        // Copied so that the lock is not held during decoding, which may be slow or may itself
        // call hasPixelDecoder.
        decoder = installedDecoder();
    }
    if (decoder) {
        if (!decoder(*this, bytes)) {
            log("Texture2D: cannot decode image \"%s\"", key.c_str());
            return false;
        }
        // If the header gave no size, a new texture is still 0 x 0 here unless the decoder called
        // setPixelSize.
        return pixelsWide_ > 0 && pixelsHigh_ > 0;
    }
    if (!sized) {
        log("Texture2D: not a PNG image \"%s\" (%zu bytes)", key.c_str(), bytes.size());
        return false;
    }
    return true;
}

}  // namespace engine
