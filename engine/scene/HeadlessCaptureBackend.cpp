/*
 * Writes a black PNG in the window's rounded size through PngEncoder and FileUtils, and reports
 * failure for a size it cannot encode or a write that fails.
 */
#include "engine/scene/HeadlessCaptureBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/PngEncoder.h"
#include "engine/platform/FileUtils.h"

namespace engine {

bool HeadlessCaptureBackend::capture(const Size& windowSize, const std::string& fullPath) {
    // Negative sizes are raised to 0 before the unsigned cast, which would otherwise wrap them to
    // huge values.
    const auto width = static_cast<uint32_t>(std::lround(std::max(0.0f, windowSize.width)));
    const auto height = static_cast<uint32_t>(std::lround(std::max(0.0f, windowSize.height)));
    if (width == 0 || height == 0 || width > PngEncoder::MAX_SIDE || height > PngEncoder::MAX_SIDE) {
        log("HeadlessCaptureBackend: window size %gx%g cannot be captured", windowSize.width,
            windowSize.height);
        return false;
    }
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    // Every fourth byte is alpha; zeros alone would be transparent.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    const std::vector<uint8_t> png = PngEncoder::encodeRGBA(width, height, pixels);
    return !png.empty() && FileUtils::getInstance()->writeDataToFile(png, fullPath);
}

}  // namespace engine
