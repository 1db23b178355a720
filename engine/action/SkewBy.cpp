/*
 * Runs on the absolute skew: each start sets the end angles from the node's current ones, so a
 * second run adds the amounts again.
 */
#include "engine/action/SkewBy.h"

namespace engine {

SkewBy* SkewBy::create(float duration, float deltaSkewX, float deltaSkewY) {
    return createAutoreleased<SkewBy>(duration, deltaSkewX, deltaSkewY);
}

bool SkewBy::init(float duration, float deltaSkewX, float deltaSkewY) {
    deltaX_ = deltaSkewX;
    deltaY_ = deltaSkewY;
    return initWithDuration(duration);
}

SkewBy* SkewBy::clone() const {
    return SkewBy::create(getDuration(), deltaX_, deltaY_);
}

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // Needs the start angles read by the base call; 10 with a delta of -15 ends at -5.
    endX_ = startX_ + deltaX_;
    endY_ = startY_ + deltaY_;
}

}  // namespace engine
