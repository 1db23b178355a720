// Decodes image files (PNG, and what else SDL2_image reads) into pixels the renderer uploads.
// Installed as the textures' pixel decoder, so every texture the game loads carries its picture.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine {

class Texture2D;

class SdlImageDecoder {
public:
    // Makes every texture made from now on decode its pixels.
    static void install();
    static void uninstall();

    // An RGBA surface the caller frees, or null (with a log line naming `origin`) when the bytes
    // are not an image.
    static SDL_Surface* decode(const std::vector<uint8_t>& bytes, const char* origin);
    // The decoded picture of a texture; null when it has none (headless, or not decoded).
    static SDL_Surface* surfaceOf(const Texture2D& texture);
    // Gives a texture the picture of a surface (taking ownership), as the decoder does.
    static void attach(Texture2D& texture, SDL_Surface* surface);
};

}  // namespace engine
