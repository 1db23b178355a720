/*
 * Reads the scale of both axes when the action starts, and on each update writes a linear blend
 * between that and the stored end, so a scale set by others in between is overwritten.
 */
#include "engine/action/ScaleTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return initWithDuration(duration);
}

ScaleTo* ScaleTo::clone() const {
    return ScaleTo::create(getDuration(), endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (!target_)
        return;
    // From 1 to 3, progress 0.25 gives 1.5; at progress 1 std::lerp returns the end exactly.
    target_->setScaleX(std::lerp(startX_, endX_, progress));
    target_->setScaleY(std::lerp(startY_, endY_, progress));
}

}  // namespace engine
