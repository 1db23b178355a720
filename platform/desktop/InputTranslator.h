// Turns the window's events into what the game understands: the left mouse button as one
// finger (down, move, up; origin at the bottom left), focus lost and regained as going to the
// background and returning, F12 as a screenshot, closing the window as quitting.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/event/Touch.h"

union SDL_Event;

namespace desktop {

struct InputAction {
    enum class Kind { Touch, Background, Foreground, Screenshot, Quit };
    Kind kind;
    engine::TouchPhase phase = engine::TouchPhase::BEGAN;
    engine::Vec2 point;
};

class InputTranslator {
public:
    // `windowHeight` in points: mouse rows count from the top, the scene's from the bottom.
    explicit InputTranslator(float windowHeight) : windowHeight_(windowHeight) {}

    std::vector<InputAction> translate(const SDL_Event& event);
    bool isTouching() const { return touching_; }

private:
    engine::Vec2 toScene(int x, int y) const;

    float windowHeight_;
    bool touching_ = false;
    engine::Vec2 lastPoint_;
};

}  // namespace desktop
