// A sprite pinned to a point of its future parent given as fractions of the parent's size, so
// that overlay pictures are placed without pixel coordinates. Named after its frame, so that
// other code finds it among its parent's children.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

class AnchorSprite : public engine::Sprite {
public:
    // Null when the frame does not exist; the caller adds the sprite to a parent.
    static AnchorSprite* create(engine::Vec2 anchor, engine::Size size, std::string frameName);

    using engine::Sprite::init;
    bool init(engine::Vec2 anchor, engine::Size size, std::string frameName);
};
