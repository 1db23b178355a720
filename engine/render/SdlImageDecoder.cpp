#include "engine/render/SdlImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

namespace engine {

namespace {

// What a texture keeps: its decoded picture, freed with the texture.
struct DecodedImage {
    explicit DecodedImage(SDL_Surface* decoded) : surface(decoded) {}
    ~DecodedImage() { SDL_FreeSurface(surface); }
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;
    SDL_Surface* surface;
};

}  // namespace

SDL_Surface* SdlImageDecoder::decode(const std::vector<uint8_t>& bytes, const char* origin) {
    if (bytes.empty()) {
        log("image: %s is empty", origin);
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        log("image: cannot decode %s: %s", origin, IMG_GetError());
        return nullptr;
    }
    // Most pictures decode as RGBA already: a copy of an atlas would double its memory for a moment.
    if (loaded->format->format == SDL_PIXELFORMAT_RGBA32)
        return loaded;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        log("image: cannot convert %s: %s", origin, SDL_GetError());
    return rgba;
}

void SdlImageDecoder::attach(Texture2D& texture, SDL_Surface* surface) {
    texture.setPixelSize(surface->w, surface->h);
    // From here the surface is freed when the last holder of this data lets go.
    texture.setBackendData(std::make_shared<DecodedImage>(surface));
}

void SdlImageDecoder::install() {
    Texture2D::setPixelDecoder([](Texture2D& texture, const std::vector<uint8_t>& bytes) {
        const std::string origin = texture.getPath().empty() ? std::string("image data") : texture.getPath();
        SDL_Surface* surface = decode(bytes, origin.c_str());
        if (!surface)
            return false;
        attach(texture, surface);
        return true;
    });
}

void SdlImageDecoder::uninstall() {
    Texture2D::setPixelDecoder(nullptr);
}

SDL_Surface* SdlImageDecoder::surfaceOf(const Texture2D& texture) {
    const auto& data = texture.getBackendData();
    return data ? static_cast<DecodedImage*>(data.get())->surface : nullptr;
}

}  // namespace engine
