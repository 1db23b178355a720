// One finger (or the mouse) on the screen, in world coordinates (points, origin bottom left).
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class TouchPhase { BEGAN, MOVED, ENDED, CANCELLED };

class Touch : public Ref {
public:
    Touch() = default;
    // Starts the touch: start, previous and current location all become `location`.
    void setTouchInfo(int id, const Vec2& location);
    // Moves it: the current location becomes the previous one.
    void moveTo(const Vec2& location);

    int getID() const { return id_; }
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    // The last move: location minus previous location.
    Vec2 getDelta() const { return location_ - previousLocation_; }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
};

}  // namespace engine
