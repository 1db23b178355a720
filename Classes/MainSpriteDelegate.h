// What the room view asks of the play scene: a new view in place of this one when a warp
// changes the view with an animation.
#pragma once

#include "ReplaceType.h"

class MainSpriteDelegate {
public:
    virtual ~MainSpriteDelegate() = default;

    // Builds the view of the current view number beside the old one, animates the swap by type
    // and drops the old view. Returns at once; the animation runs on the engine's actions.
    virtual void changeMainSprite(ReplaceType type);
};
