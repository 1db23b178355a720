/*
 * Builds frames from a texture or from just its file name: the short forms fill in the values of
 * an unturned, untrimmed picture and pass them to the full forms, which hand everything to init.
 */
#include "engine/scene/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    return create(textureFile, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(nullptr, textureFile, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    // A null texture gives an empty file name, since only a real texture can be asked for its
    // path.
    return createAutoreleased<SpriteFrame>(texture, texture ? texture->getPath() : std::string(), rect,
                                           rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const std::string& textureFile, const Rect& rect, bool rotated,
                       const Vec2& offset, const Size& originalSize) {
    // Checked before any field is written, so a refused frame stays as it was; a zero width or
    // height is accepted.
    if (rect.size.width < 0 || rect.size.height < 0)
        return false;
    texture_ = texture;
    textureFile_ = textureFile;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

}  // namespace engine
