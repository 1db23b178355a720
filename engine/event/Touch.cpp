/*
 * Keeps a touch's locations: starting sets all three alike, moving shifts current into previous
 * and leaves the start.
 */
#include "engine/event/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location) {
    id_ = id;
    location_ = location;
    previousLocation_ = location;
    startLocation_ = location;
}

void Touch::moveTo(const Vec2& location) {
    previousLocation_ = location_;
    location_ = location;
}

}  // namespace engine
