/*
 * The default does nothing, so a delegate without an override leaves the old view in place.
 */
#include "MainSpriteDelegate.h"

void MainSpriteDelegate::changeMainSprite(ReplaceType) {}
