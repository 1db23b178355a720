/*
 * Places a sprite frame by fractions of a parent size: anchor (0.25, 0.5) in a 400 by 200 parent
 * puts that point at (100, 100).
 */
#include "AnchorSprite.h"

#include "engine/base/Ref.h"

AnchorSprite* AnchorSprite::create(engine::Vec2 anchor, engine::Size size, std::string frameName) {
    return engine::createAutoreleased<AnchorSprite>(anchor, size, frameName);
}

bool AnchorSprite::init(engine::Vec2 anchor, engine::Size size, std::string frameName) {
    if (!initWithSpriteFrameName(frameName))
        return false;
    setAnchorPoint(anchor);
    setPosition(anchor.x * size.width, anchor.y * size.height);
    setName(frameName);
    return true;
}
