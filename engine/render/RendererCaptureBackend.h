// Screen captures that show the running scene: draws it with the scene renderer into an
// offscreen picture of the window's size and writes that as a PNG (whole, or not at all). One
// picture and one renderer serve every capture of the same size, so a texture is decoded and
// uploaded once for the whole run, not once a capture.
#pragma once

#include <memory>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/CaptureBackend.h"

namespace engine {

class OffscreenSurface;

class RendererCaptureBackend : public CaptureBackend {
public:
    explicit RendererCaptureBackend(std::shared_ptr<FontLibrary> fonts);
    ~RendererCaptureBackend() override;

    bool capture(const Size& windowSize, const std::string& fullPath) override;

    // What the last capture drew; empty before the first.
    SceneRenderer::FrameStats getLastFrameStats() const;

private:
    std::shared_ptr<FontLibrary> fonts_;
    std::unique_ptr<OffscreenSurface> canvas_;
    std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace engine
