// An SDL texture owned by one holder and destroyed with it.
#pragma once

#include <SDL_render.h>

#include <memory>

namespace engine {

struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const {
        if (texture)
            SDL_DestroyTexture(texture);
    }
};

using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;

}  // namespace engine
