#include "engine/render/RendererCaptureBackend.h"

#include <SDL.h>

#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenSurface.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

RendererCaptureBackend::RendererCaptureBackend(std::shared_ptr<FontLibrary> fonts)
    : fonts_(std::move(fonts)) {}

// The renderer's textures belong to the picture's renderer: they go first.
RendererCaptureBackend::~RendererCaptureBackend() {
    renderer_.reset();
    canvas_.reset();
}

bool RendererCaptureBackend::capture(const Size& windowSize, const std::string& fullPath) {
    const int width = static_cast<int>(std::lround(windowSize.width));
    const int height = static_cast<int>(std::lround(windowSize.height));
    if (!canvas_ || canvas_->getWidth() != width || canvas_->getHeight() != height) {
        renderer_.reset();
        canvas_ = OffscreenSurface::create(width, height);
        if (!canvas_)
            return false;
        renderer_ =
            std::make_unique<SceneRenderer>(canvas_->getRenderer(), fonts_, SceneRenderer::Use::Captures);
    }
    const auto slash = fullPath.rfind('/');
    if (slash != std::string::npos && slash > 0)
        FileUtils::getInstance()->createDirectory(fullPath.substr(0, slash));
    renderer_->drawScene(Director::getInstance()->getRunningScene());
    SDL_RenderPresent(canvas_->getRenderer());
    return canvas_->savePng(fullPath);
}

SceneRenderer::FrameStats RendererCaptureBackend::getLastFrameStats() const {
    return renderer_ ? renderer_->getLastFrameStats() : SceneRenderer::FrameStats{};
}

}  // namespace engine
