// An image the renderer can draw. Headless, a texture knows only its size, read from the PNG
// header without decoding; a decoder installed by the rendering backend fills in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // Decodes the file's bytes for the backend; answers false when the image cannot be used.
    // It may run on the texture cache's loading thread, so it must touch only the texture given.
    using PixelDecoder = std::function<bool(Texture2D& texture, const std::vector<uint8_t>& bytes)>;
    static void setPixelDecoder(PixelDecoder decoder);
    static bool hasPixelDecoder();

    // `key` names the texture in the cache (the full path for files). Null when the bytes are
    // not an image this build can size.
    static Texture2D* createWithImageData(const std::vector<uint8_t>& bytes, const std::string& key = "");
    bool initWithImageData(const std::vector<uint8_t>& bytes, const std::string& key);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    Size getContentSize() const {
        return Size(static_cast<float>(pixelsWide_), static_cast<float>(pixelsHigh_));
    }
    const std::string& getPath() const { return path_; }
    int getBitsPerPixel() const { return bitsPerPixel_; }

    // What the backend keeps for drawing (a surface or a device texture); empty headless.
    void setBackendData(std::shared_ptr<void> data) { backendData_ = std::move(data); }
    const std::shared_ptr<void>& getBackendData() const { return backendData_; }
    // The decoder may size images the header reader does not know.
    void setPixelSize(int wide, int high) {
        pixelsWide_ = wide;
        pixelsHigh_ = high;
    }

    // Width and height from a PNG header; false when the bytes are not a PNG.
    static bool readPngSize(const std::vector<uint8_t>& bytes, int& wide, int& high, int& bitsPerPixel);

    Texture2D() = default;

private:
    std::string path_;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    int bitsPerPixel_ = 32;
    std::shared_ptr<void> backendData_;
};

}  // namespace engine
