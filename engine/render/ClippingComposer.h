// Shows a clipping node's content only inside (or, inverted, only outside) its stencil: both
// are drawn into textures of their own, the content's pixels are kept where the stencil's alpha
// passes the threshold, and the result is laid over the picture. Nested clipping nodes each
// use textures of their own depth.
#pragma once

#include <SDL_rect.h>
#include <SDL_render.h>

#include <functional>
#include <vector>

#include "engine/render/SdlTexture.h"

namespace engine {

class ClippingComposer {
public:
    explicit ClippingComposer(SDL_Renderer* renderer) : renderer_(renderer) {}

    // Draws into the current target.
    using Pass = std::function<void()>;
    struct Piece {
        int depth = 0;        // how many clipping nodes hold this one
        SDL_Rect area{};      // the part of the canvas worked on, in pixels
        int canvasWidth = 0;  // the canvas, in pixels
        int canvasHeight = 0;
        bool inverted = false;
        // Stencil pixels of more alpha than this (0..1) let the content through.
        float alphaThreshold = 0;
    };
    // False, with a log line, when this canvas cannot draw into textures; nothing is drawn then.
    bool compose(const Piece& piece, const Pass& drawContent, const Pass& drawStencil);

private:
    struct Layer {
        SdlTexturePtr content;
        SdlTexturePtr mask;
        SdlTexturePtr composed;
        int width = 0;
        int height = 0;
    };
    Layer* layerFor(const Piece& piece);

    SDL_Renderer* renderer_;
    std::vector<Layer> layers_;
};

}  // namespace engine
