/*
 * Shows a rectangle of a texture, taken from an image file, a texture or a sprite frame. The
 * create functions lead to an initialiser, and those all end in the three-argument
 * initWithTexture(), which resets the sprite's state. Later changes of picture go through
 * applyFrame() for frames or setTexture() for whole textures. Both rely on the three-argument
 * setTextureRect(), which sets the content size and centring offset and drops the remembered
 * frame.
 */
#include "engine/scene/Sprite.h"

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

namespace engine {

Sprite::Sprite() = default;

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& file) {
    return createAutoreleasedWith<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return createAutoreleasedWith<Sprite>([&](Sprite& sprite) { return sprite.initWithFile(file, rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return createAutoreleasedWith<Sprite>(
        [&](Sprite& sprite) { return sprite.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleasedWith<Sprite>([&](Sprite& sprite) { return sprite.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleasedWith<Sprite>([&](Sprite& sprite) { return sprite.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return createAutoreleasedWith<Sprite>(
        [&](Sprite& sprite) { return sprite.initWithTexture(texture, rect, rotated); });
}

bool Sprite::init() {
    // Uses the three-argument form because the one-argument form refuses a null texture; the
    // result is an empty sprite of zero size.
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return false;
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return false;
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame)
        return false;
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame given");
        return false;
    }
    // This sets up the node and resets the flips, sizing the sprite to the trimmed rectangle;
    // applyFrame() then replaces that with the frame's untrimmed size and offset.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated()))
        return false;
    applyFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture given");
        return false;
    }
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
}

// A null texture is accepted here and leaves the file name empty. The sprite starts unflipped,
// anchored at its middle, and as large as the rectangle.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    // Node's own init, not ours: subclasses route their init() through these initialisers.
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    texture_ = texture;
    textureFile_ = texture ? texture->getPath() : std::string();
    spriteFrame_ = nullptr;
    flippedX_ = false;
    flippedY_ = false;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::applyFrame(SpriteFrame* frame) {
    // The frame may be the one this sprite already holds, and setTextureRect() lets go of it. This
    // reference keeps it valid for the reads that follow.
    RefPtr<SpriteFrame> keep(frame);
    texture_ = frame->getTexture();
    textureFile_ = frame->getTextureFilename();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    // The frame's offset moves the trimmed picture away from the centre of its untrimmed size.
    offsetPosition_ += frame->getOffset();
    // Stored last, because setTextureRect() has just cleared it.
    spriteFrame_ = keep;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // An unknown name leaves the current picture in place.
    if (!frame)
        return;
    applyFrame(frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: setSpriteFrame with no frame ignored");
        return;
    }
    applyFrame(frame);
}

// A sprite not set from a frame builds one on first request and keeps it until the rectangle or
// texture changes. The sprite holds the reference, so a caller that stores the frame must retain
// it.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!spriteFrame_) {
        auto* frame = new SpriteFrame();
        frame->init(texture_.get(), textureFile_, textureRect_, rectRotated_, Vec2::ZERO, getContentSize());
        spriteFrame_ = frame;
        // Gives up the reference from creation; spriteFrame_ now holds its own.
        frame->release();
    }
    return spriteFrame_.get();
}

bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame)
        return false;
    if (spriteFrame_.get() == frame)
        return true;
    // A different frame object also matches when texture, file name and rectangle agree; rotation,
    // offset and untrimmed size are not compared.
    return frame->getTexture() == texture_.get() && frame->getTextureFilename() == textureFile_ &&
           frame->getRect() == textureRect_;
}

void Sprite::setTextureRect(const Rect& rect) {
    // The rectangle's own size serves as the untrimmed size, so the offset comes out as zero.
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect_ = rect;
    rectRotated_ = rotated;
    // A remembered frame describes the former rectangle, so it is dropped and getSpriteFrame()
    // builds a new one when asked.
    spriteFrame_ = nullptr;
    setContentSize(untrimmedSize);
    // Half the size difference on each axis centres the trimmed picture within the untrimmed size.
    offsetPosition_ =
        Vec2((untrimmedSize.width - rect.size.width) / 2, (untrimmedSize.height - rect.size.height) / 2);
}

void Sprite::setTexture(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return;
    setTexture(texture);
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: setTexture with no texture ignored");
        return;
    }
    texture_ = texture;
    textureFile_ = texture->getPath();
    // Selects the whole new texture, so any earlier sub-rectangle, rotation and trimming are lost
    // and the content size changes to match.
    setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

}  // namespace engine
