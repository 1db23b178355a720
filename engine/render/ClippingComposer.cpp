/*
 * Both passes are drawn into textures, read back into memory and combined pixel by pixel on the
 * CPU; the result is then blended onto the target that was current on entry. The textures are kept
 * between calls, one set for each depth, and made again when the canvas size changes. A pass may
 * switch targets itself, so the order of drawing, reading and restoring the target matters.
 */
#include "engine/render/ClippingComposer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#include "engine/base/Log.h"

namespace engine {

ClippingComposer::Layer* ClippingComposer::layerFor(const Piece& piece) {
    if (layers_.size() <= static_cast<std::size_t>(piece.depth))
        layers_.resize(static_cast<std::size_t>(piece.depth) + 1);
    Layer& layer = layers_[static_cast<std::size_t>(piece.depth)];
    // The textures have the canvas's size, not the area's, so a stencil that moves or grows can
    // reuse them.
    if (layer.width == piece.canvasWidth && layer.height == piece.canvasHeight && layer.content)
        return &layer;
    const auto target = [&](int access) {
        return SdlTexturePtr(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, access, piece.canvasWidth,
                                               piece.canvasHeight));
    };
    layer = {target(SDL_TEXTUREACCESS_TARGET), target(SDL_TEXTUREACCESS_TARGET),
             target(SDL_TEXTUREACCESS_STREAMING), piece.canvasWidth, piece.canvasHeight};
    if (!layer.content || !layer.mask || !layer.composed) {
        log("render: clipping needs drawing into textures: %s", SDL_GetError());
        // An emptied layer fails the check above, so the next call tries again.
        layer = {};
        return nullptr;
    }
    SDL_SetTextureBlendMode(layer.composed.get(), SDL_BLENDMODE_BLEND);
    return &layer;
}

bool ClippingComposer::compose(const Piece& piece, const Pass& drawContent, const Pass& drawStencil) {
    Layer* layer = layerFor(piece);
    if (!layer)
        return false;
    const SDL_Rect& area = piece.area;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    std::vector<uint32_t> contentPixels(static_cast<std::size_t>(area.w) * area.h);
    std::vector<uint32_t> maskPixels(contentPixels.size());

    const auto drawInto = [&](SDL_Texture* target, const Pass& pass, std::vector<uint32_t>& pixels) {
        SDL_SetRenderTarget(renderer_, target);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        // Zero alpha makes pixels the pass leaves alone count as outside the stencil, or as empty
        // content.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_RenderSetClipRect(renderer_, &area);
        pass();
        SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, pixels.data(), area.w * 4);
        SDL_RenderSetClipRect(renderer_, nullptr);
    };
    drawInto(layer->content.get(), drawContent, contentPixels);
    drawInto(layer->mask.get(), drawStencil, maskPixels);
    SDL_SetRenderTarget(renderer_, previous);

    const float threshold = piece.alphaThreshold;
    // A threshold of 0.5 gives a limit of 127, so alpha 128 passes and 127 does not. From 1
    // upwards the limit is 0 and the faintest alpha passes.
    const uint32_t limit =
        threshold >= 1 ? 0 : static_cast<uint32_t>(std::clamp(threshold, 0.0f, 1.0f) * 255);
    for (std::size_t i = 0; i < contentPixels.size(); ++i) {
        const uint32_t maskAlpha = maskPixels[i] >> 24;
        const bool inside = maskAlpha > limit;
        const uint32_t pixel = contentPixels[i];
        const uint32_t alpha = pixel >> 24;
        // Equal values mean the wrong side: outside when not inverted, inside when inverted.
        // Dropping alpha 0 here also keeps the division below from dividing by zero.
        if (inside == piece.inverted || alpha == 0) {
            contentPixels[i] = 0;
            continue;
        }
        // Drawing onto a clear target left the colours multiplied by their alpha: undo that so
        // the piece blends over the scene like its nodes would have.
        auto channel = [&](int shift) {
            // Full red at alpha 128 was stored as 128 and comes back as 128 * 255 / 128 = 255. The
            // cap catches rounding.
            return std::min<uint32_t>(255, ((pixel >> shift) & 0xff) * 255 / alpha);
        };
        contentPixels[i] = (alpha << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
    SDL_UpdateTexture(layer->composed.get(), &area, contentPixels.data(), area.w * 4);
    SDL_RenderCopy(renderer_, layer->composed.get(), &area, &area);
    return true;
}

}  // namespace engine
