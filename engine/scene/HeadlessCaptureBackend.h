// The capture used without a renderer: a PNG of the window's size in opaque black, so that
// the screenshot road (file written, call-back with its path) works in tests and headless runs.
#pragma once

#include "engine/scene/CaptureBackend.h"

namespace engine {

class HeadlessCaptureBackend : public CaptureBackend {
public:
    bool capture(const Size& windowSize, const std::string& fullPath) override;
};

}  // namespace engine
