/*
 * A 32-bit surface holds the picture and a software renderer draws into it, so the result can be
 * read straight from memory. The object owns both, and one that was created successfully has both.
 */
#include "engine/render/OffscreenSurface.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/PngWriter.h"

namespace engine {

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        log("render: cannot draw offscreen at %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<OffscreenSurface> made(new OffscreenSurface());
    made->width_ = width;
    made->height_ = height;
    made->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (made->surface_)
        made->renderer_ = SDL_CreateSoftwareRenderer(made->surface_);
    // Returning here destroys the half-made object, which frees the surface if only the renderer
    // failed.
    if (!made->renderer_) {
        log("render: no offscreen picture of %dx%d: %s", width, height, SDL_GetError());
        return nullptr;
    }
    return made;
}

OffscreenSurface::~OffscreenSurface() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (surface_)
        SDL_FreeSurface(surface_);
}

Color4B OffscreenSurface::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return Color4B(0, 0, 0, 0);
    // Rows are stored from the top: in a picture 100 high, y = 0 is row 99.
    const int row = height_ - 1 - y;
    const auto* pixels = static_cast<const uint8_t*>(surface_->pixels);
    // The pitch is a row's length in bytes and may be more than width * 4.
    const Uint32 value = *reinterpret_cast<const Uint32*>(pixels + row * surface_->pitch + x * 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return Color4B(r, g, b, a);
}

bool OffscreenSurface::savePng(const std::string& path) const {
    return PngWriter::write(surface_, path);
}

}  // namespace engine
