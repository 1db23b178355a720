/*
 * Turns rows of RGBA bytes into an in-memory PNG. Both encodeRGBA overloads end in the pointer
 * one, which checks sizes and hands its vector to encodeInto; there libpng pushes finished bytes
 * into that vector through the write call-back. A libpng error logs, then jumps back into
 * encodeInto, which frees the structs and answers false, so the caller gets an empty vector and no
 * partial file.
 */
#include "engine/base/PngEncoder.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Speed over size: level 1 with the cheap "sub" filter compresses a drawn picture several times
// smaller than stored blocks, at a small share of the default level's work.
constexpr int kCompressionLevel = Z_BEST_SPEED;

void appendToVector(png_structp png, png_bytep data, std::size_t size) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

void flushNothing(png_structp) {}

void logWarning(png_structp, png_const_charp message) {
    log("PngEncoder: %s", message);
}

// libpng requires that an error handler not return; the jump lands at the setjmp in encodeInto.
[[noreturn]] void logErrorAndLeave(png_structp png, png_const_charp message) {
    log("PngEncoder: cannot encode: %s", message);
    png_longjmp(png, 1);
}

// libpng reports errors by a long jump back here: no object with a destructor lives in this frame,
// and `out` belongs to the caller.
bool encodeInto(std::vector<uint8_t>& out, uint32_t width, uint32_t height, const uint8_t* rgba,
                std::size_t rowStride) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, logErrorAndLeave, logWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Second return, after an error: both structs exist by now, so both are destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToVector, flushNothing);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, kCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(png, rgba + rowStride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Pass the previous result as `crc` to continue over the next piece of split data.
uint32_t PngEncoder::crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
    return static_cast<uint32_t>(::crc32_z(crc, data, size));
}

uint32_t PngEncoder::adler32(const uint8_t* data, std::size_t size, uint32_t adler) {
    return static_cast<uint32_t>(::adler32_z(adler, data, size));
}

std::vector<uint8_t> PngEncoder::encodeRGBA(uint32_t width, uint32_t height,
                                            const std::vector<uint8_t>& rgba) {
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return {};
    // Tightly packed rows: a 3-pixel row takes 12 bytes. A 0 × 0 picture with an empty vector gets
    // this far and is refused by the other overload.
    return encodeRGBA(width, height, rgba.data(), static_cast<std::size_t>(width) * 4);
}

std::vector<uint8_t> PngEncoder::encodeRGBA(uint32_t width, uint32_t height, const uint8_t* rgba,
                                            std::size_t rowStride) {
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE || !rgba ||
        rowStride < static_cast<std::size_t>(width) * 4)
        return {};
    std::vector<uint8_t> out;
    // A first guess of one byte per pixel, a quarter of the raw size; the vector grows when that
    // is short.
    out.reserve(static_cast<std::size_t>(width) * height + 1024);
    if (!encodeInto(out, width, height, rgba, rowStride))
        return {};
    return out;
}

}  // namespace engine
