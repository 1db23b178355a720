// How the room view changes on a warp. Description files carry it as a plain int, and values
// outside the named ones are valid: they swap the view without animation.
#pragma once

enum ReplaceType : int {
    ReplaceTypeReload = 0,          // rebuild the view in place
    ReplaceTypeFade = 1,            // fade in over 0.15 s
    ReplaceTypeSlideFromLeft = 2,   // slide in from the left over 0.2 s
    ReplaceTypeSlideFromRight = 3,  // slide in from the right over 0.2 s
    ReplaceTypeSlowFade = 4,        // fade in over 0.5 s
};
