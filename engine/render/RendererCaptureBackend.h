// Screen captures that show the running scene: draws it with the scene renderer into an
// offscreen picture of the window's size and writes that as a PNG (whole, or not at all).
#pragma once

#include <memory>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/scene/CaptureBackend.h"

namespace engine {

class RendererCaptureBackend : public CaptureBackend {
public:
    explicit RendererCaptureBackend(std::shared_ptr<FontLibrary> fonts);

    bool capture(const Size& windowSize, const std::string& fullPath) override;

private:
    std::shared_ptr<FontLibrary> fonts_;
};

}  // namespace engine
