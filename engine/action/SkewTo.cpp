/*
 * Reads both skew angles when the action starts and writes a linear blend of start and end on each
 * update, so a skew set by others in between is overwritten.
 */
#include "engine/action/SkewTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return createAutoreleased<SkewTo>(duration, skewX, skewY);
}

bool SkewTo::init(float duration, float skewX, float skewY) {
    endX_ = skewX;
    endY_ = skewY;
    return initWithDuration(duration);
}

SkewTo* SkewTo::clone() const {
    return SkewTo::create(getDuration(), endX_, endY_);
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    startX_ = target->getSkewX();
    startY_ = target->getSkewY();
}

void SkewTo::update(float progress) {
    if (!target_)
        return;
    // From 0 to 30, progress 0.5 gives 15 and progress 1 gives exactly 30.
    target_->setSkewX(std::lerp(startX_, endX_, progress));
    target_->setSkewY(std::lerp(startY_, endY_, progress));
}

}  // namespace engine
