/*
 * A surface is brought into RGBA byte order if needed, encoded in memory and only then handed to
 * the file layer. An empty byte list stands for failure throughout, so nothing is written unless
 * the whole picture was encoded.
 */
#include "engine/render/PngWriter.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/base/PngEncoder.h"
#include "engine/platform/FileUtils.h"

namespace engine {

std::vector<uint8_t> PngWriter::encode(SDL_Surface* surface) {
    if (!surface)
        return {};
    // The encoder takes bytes in R, G, B, A order; a surface in another layout is converted first.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        log("render: cannot encode PNG: %s", SDL_GetError());
        return {};
    }
    std::vector<uint8_t> bytes;
    // The pixels may be read only while the surface is locked. If locking fails, the bytes stay
    // empty and are reported below.
    if (SDL_LockSurface(rgba) == 0) {
        bytes = PngEncoder::encodeRGBA(static_cast<uint32_t>(rgba->w), static_cast<uint32_t>(rgba->h),
                                       static_cast<const uint8_t*>(rgba->pixels),
                                       static_cast<std::size_t>(rgba->pitch));
        SDL_UnlockSurface(rgba);
    }
    // Only the converted copy is freed; the caller keeps its own surface.
    if (rgba != surface)
        SDL_FreeSurface(rgba);
    if (bytes.empty())
        log("render: cannot encode PNG of %dx%d", surface->w, surface->h);
    return bytes;
}

bool PngWriter::write(SDL_Surface* surface, const std::string& path) {
    const std::vector<uint8_t> bytes = encode(surface);
    // Leaving before the write keeps an earlier file at this path as it was.
    if (bytes.empty())
        return false;
    if (!FileUtils::getInstance()->writeDataToFile(bytes, path)) {
        log("render: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
