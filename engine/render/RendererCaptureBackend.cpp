/*
 * A capture builds a canvas and a scene renderer for one picture, draws the running scene and
 * throws both away; only the fonts are shared between captures.
 */
#include "engine/render/RendererCaptureBackend.h"

#include <SDL.h>

#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

RendererCaptureBackend::RendererCaptureBackend(std::shared_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)) {}

bool RendererCaptureBackend::capture(const Size& windowSize, const std::string& fullPath) {
    auto canvas = OffscreenSurface::create(static_cast<int>(std::lround(windowSize.width)),
                                           static_cast<int>(std::lround(windowSize.height)));
    if (!canvas)
        return false;
    const auto slash = fullPath.rfind('/');
    // "shots/a.png" needs the folder "shots"; "a.png" and "/a.png" need none.
    if (slash != std::string::npos && slash > 0)
        FileUtils::getInstance()->createDirectory(fullPath.substr(0, slash));
    // Declared after the canvas, so its textures are freed while the canvas's renderer still
    // exists.
    SceneRenderer renderer(canvas->getRenderer(), fonts_);
    renderer.drawScene(Director::getInstance()->getRunningScene());
    // Carries out drawing that SDL may still have queued, before the pixels are read.
    SDL_RenderPresent(canvas->getRenderer());
    return canvas->savePng(fullPath);
}

}  // namespace engine
