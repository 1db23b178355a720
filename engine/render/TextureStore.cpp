#include "engine/render/TextureStore.h"

#include <SDL.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SdlImageDecoder.h"
#include "engine/scene/Texture2D.h"

namespace engine {

namespace {

// At four bytes a pixel, a 1024 by 1024 copy takes 4 MiB, so twelve of them fill this.
constexpr std::size_t kStretchCacheBytes = 48u << 20;

// Whether every pixel of an RGBA picture is fully opaque.
bool isOpaquePicture(SDL_Surface* surface) {
    // The alpha test below reads byte 3 of each pixel, which holds only for this format; others
    // count as not opaque.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32)
        return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            if (row[4 * x + 3] != 255)
                return false;
        }
    }
    return true;
}

}  // namespace

TextureStore::TextureStore(SDL_Renderer* renderer, bool keepsStretchedCopies)
    : renderer_(renderer), keepsStretchedCopies_(keepsStretchedCopies) {
    SDL_RendererInfo info{};
    softwareCanvas_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlTexturePtr TextureStore::upload(SDL_Renderer* renderer, SDL_Surface* surface) {
    // A software canvas's texture is a picture in memory: the pixels are converted straight into
    // it, so that an atlas is not held a third time on its way. (A window's streaming texture
    // would keep a copy of its own for good; it takes a converted picture instead.)
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SdlTexturePtr texture(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h));
        void* pixels = nullptr;
        int pitch = 0;
        if (texture && SDL_LockTexture(texture.get(), nullptr, &pixels, &pitch) == 0) {
            const int converted =
                SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                  surface->pitch, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
            SDL_UnlockTexture(texture.get());
            if (converted == 0)
                return texture;
        }
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SdlTexturePtr texture(SDL_CreateTextureFromSurface(renderer, converted ? converted : surface));
    SDL_FreeSurface(converted);
    return texture;
}

SDL_Texture* TextureStore::textureOf(Texture2D* texture) {
    const std::shared_ptr<void>& picture = texture->getBackendData();
    SDL_Surface* surface = SdlImageDecoder::surfaceOf(*texture);
    if (!picture || !surface) {
        if (reportedUndecoded_.insert(texture).second) {
            log("render: no picture for texture %s; its sprites are not drawn", texture->getPath().c_str());
        }
        return nullptr;
    }
    auto found = uploaded_.find(picture.get());
    if (found != uploaded_.end() && !found->second.owner.expired())
        return found->second.texture.get();
    if (found != uploaded_.end()) {
        forget(found->second.texture.get());
        uploaded_.erase(found);
    }
    SdlTexturePtr made = upload(renderer_, surface);
    if (!made) {
        log("render: cannot upload texture %s: %s", texture->getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    ++uploadCount_;
    SDL_SetTextureBlendMode(made.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made.get(), SDL_ScaleModeLinear);
    if (isOpaquePicture(surface))
        opaque_.insert(made.get());
    SDL_Texture* drawn = made.get();
    uploaded_[picture.get()] = {picture, std::move(made)};
    return drawn;
}

SDL_Texture* TextureStore::stretchedCopy(SDL_Texture* texture, const SDL_Rect& source,
                                         const SDL_FRect& target, SDL_RendererFlip flip, uint64_t frame) {
    // A software canvas blends unscaled copies on its fast path but scaled ones pixel by
    // pixel; a picture drawn at one size frame after frame is stretched once and kept.
    if (!softwareCanvas_ || !keepsStretchedCopies_)
        return nullptr;
    const int wide = static_cast<int>(std::lround(target.w));
    const int high = static_cast<int>(std::lround(target.h));
    if (wide <= 0 || high <= 0 || (wide == source.w && high == source.h && flip == SDL_FLIP_NONE))
        return nullptr;
    const StretchKey key{texture, source.x, source.y, source.w, source.h, wide, high, static_cast<int>(flip)};
    if (auto found = stretched_.find(key); found != stretched_.end()) {
        found->second.lastFrame = frame;
        return found->second.texture.get();
    }
    const std::size_t bytes = static_cast<std::size_t>(wide) * high * 4;
    if (stretchedBytes_ + bytes > kStretchCacheBytes)
        return nullptr;
    SdlTexturePtr made(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, wide, high));
    if (!made)
        return nullptr;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, made.get());
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Rect whole{0, 0, wide, high};
    SDL_RenderCopyEx(renderer_, texture, &source, &whole, 0, nullptr, flip);
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetRenderTarget(renderer_, previous);
    SDL_Texture* copy = made.get();
    stretched_[key] = {std::move(made), frame, bytes};
    stretchedBytes_ += bytes;
    return copy;
}

// Drops what is recorded under this pointer without destroying the texture itself; otherwise a
// later texture at the same address could inherit its opacity or copies.
void TextureStore::forget(SDL_Texture* texture) {
    opaque_.erase(texture);
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        if (it->first.texture == texture) {
            stretchedBytes_ -= it->second.bytes;
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
}

// In frame 10, a copy last used in frame 9 stays and one last used in frame 8 goes.
void TextureStore::endFrame(uint64_t frame) {
    for (auto it = stretched_.begin(); it != stretched_.end();) {
        // Only what the last two frames drew stays: a picture whose size is animated makes a
        // new copy every frame, and those must not pile up.
        if (it->second.lastFrame + 1 < frame) {
            stretchedBytes_ -= it->second.bytes;
            it = stretched_.erase(it);
        } else {
            ++it;
        }
    }
    // Uploads last as long as their picture. forget comes first because erasing the entry destroys
    // the texture.
    for (auto it = uploaded_.begin(); it != uploaded_.end();) {
        if (it->second.owner.expired()) {
            forget(it->second.texture.get());
            it = uploaded_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
