// A picture node: a sprite frame of an atlas, a whole image file, or, without any texture, a
// plain rectangle of its colour. Its content size follows the frame's untrimmed size.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite without texture; give it a texture rect and a colour to show a rectangle.
    static Sprite* create();
    // A sprite of a whole image file; null and a log line when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    // Null and a log line when no frame has that name.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);

    bool init() override;
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);

    // Unknown names log a line and leave the sprite as it was. Anchor, position and scale stay;
    // the content size follows the new frame.
    virtual void setSpriteFrame(const std::string& frameName);
    virtual void setSpriteFrame(SpriteFrame* frame);
    // The frame shown: the one given, or one made for the sprite's texture and rect.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // The part of the texture shown, in pixels; for a textureless sprite the rectangle it fills
    // with its colour. The content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return textureRect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the trimmed rect's lower-left corner lies inside the content, for drawing.
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // Replaces the texture with a whole image; the rect becomes the image. Missing: a log line,
    // no change.
    virtual void setTexture(const std::string& file);
    virtual void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }
    // The name of the picture file behind the shown frame ("" for a textureless sprite).
    const std::string& getTextureFilename() const { return textureFile_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    Sprite();

protected:
    void applyFrame(SpriteFrame* frame);

private:
    RefPtr<Texture2D> texture_;
    mutable RefPtr<SpriteFrame> spriteFrame_;
    std::string textureFile_;
    Rect textureRect_;
    bool rectRotated_ = false;
    Vec2 offsetPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
