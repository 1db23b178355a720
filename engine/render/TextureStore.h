// The renderer's own copies of the pictures it draws: each texture's decoded picture uploaded
// once (and dropped when the picture is gone), and on a software canvas the stretched copies of
// pictures drawn at one size frame after frame. It owns every SDL texture it hands out.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "engine/render/SdlTexture.h"

struct SDL_Surface;

namespace engine {

class Texture2D;

class TextureStore {
public:
    // `keepsStretchedCopies` false: pictures are always drawn scaled as they are (a renderer
    // that draws single captures, for which the copies would only cost memory).
    explicit TextureStore(SDL_Renderer* renderer, bool keepsStretchedCopies = true);
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // A texture in the pixel format of the canvas itself, so that blits need no conversion (a
    // software canvas blends such pixels on its fast path).
    static SdlTexturePtr upload(SDL_Renderer* renderer, SDL_Surface* surface);

    // The drawable copy of the texture's decoded picture; null, with one log line per texture,
    // when it has none.
    SDL_Texture* textureOf(Texture2D* texture);
    // Pictures uploaded so far.
    std::size_t getUploadCount() const { return uploadCount_; }
    // Every pixel of its picture is opaque: drawn unfaded, it needs no blending.
    bool isOpaque(SDL_Texture* texture) const { return opaque_.count(texture) > 0; }
    // The part `source` of the texture stretched and flipped to the target's size, kept while it
    // is drawn; null when a plain copy does as well (any canvas but a software one), the store
    // keeps no copies or the cache is full.
    SDL_Texture* stretchedCopy(SDL_Texture* texture, const SDL_Rect& source, const SDL_FRect& target,
                               SDL_RendererFlip flip, uint64_t frame);
    // After a frame: drops the copies of pictures that are gone, and stretched copies that the
    // last two frames did not draw.
    void endFrame(uint64_t frame);

private:
    void forget(SDL_Texture* texture);

    SDL_Renderer* renderer_;
    bool softwareCanvas_ = false;
    bool keepsStretchedCopies_;
    std::size_t uploadCount_ = 0;

    struct Uploaded {
        std::weak_ptr<void> owner;  // the texture's decoded picture; expired when it is gone
        SdlTexturePtr texture;
    };
    std::map<const void*, Uploaded> uploaded_;
    std::set<SDL_Texture*> opaque_;
    std::set<const Texture2D*> reportedUndecoded_;

    struct StretchKey {
        SDL_Texture* texture;
        int x, y, w, h, wide, high, flip;
        auto operator<=>(const StretchKey&) const = default;
    };
    struct Stretched {
        SdlTexturePtr texture;
        uint64_t lastFrame = 0;
        std::size_t bytes = 0;
    };
    std::map<StretchKey, Stretched> stretched_;
    std::size_t stretchedBytes_ = 0;
};

}  // namespace engine
