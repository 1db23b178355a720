// What the director asks for a screen capture: write the current picture of the window to a
// PNG file. The desktop renderer supplies one that draws; the headless one writes a blank image.
#pragma once

#include <string>

#include "engine/base/Types.h"

namespace engine {

class CaptureBackend {
public:
    virtual ~CaptureBackend() = default;
    // Writes a PNG of `windowSize` pixels to `fullPath`; false when it could not.
    virtual bool capture(const Size& windowSize, const std::string& fullPath) = 0;
};

}  // namespace engine
