// One picture of an atlas: where it lies in its texture, whether it is stored turned by 90
// degrees, and how it sits in its untrimmed size. Sprites take their content size from it.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: the frame's place in the texture, in pixels, with the frame's own (unturned) width
    // and height; offset: from the centre of originalSize to the centre of the trimmed rect.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                          const Vec2& offset, const Size& originalSize);

    bool init(Texture2D* texture, const std::string& textureFile, const Rect& rect, bool rotated,
              const Vec2& offset, const Size& originalSize);

    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }
    // May be null headless when the atlas picture is missing; the file name is kept anyway.
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const std::string& getTextureFilename() const { return textureFile_; }

    SpriteFrame() = default;

private:
    RefPtr<Texture2D> texture_;
    std::string textureFile_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
