// A picture in memory with a software renderer drawing into it: the headless runner's screen,
// the source of screen captures and what render tests read pixels from.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Types.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class OffscreenSurface {
public:
    // Null (and a log line) when the size is not positive or memory runs out.
    static std::unique_ptr<OffscreenSurface> create(int width, int height);
    ~OffscreenSurface();
    OffscreenSurface(const OffscreenSurface&) = delete;
    OffscreenSurface& operator=(const OffscreenSurface&) = delete;

    SDL_Renderer* getRenderer() const { return renderer_; }
    SDL_Surface* getSurface() const { return surface_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

    // The pixel at (x, y) counted from the bottom left, as the scene counts points.
    Color4B pixelAt(int x, int y) const;
    bool savePng(const std::string& path) const;

private:
    OffscreenSurface() = default;

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
