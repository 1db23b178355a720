/*
 * Reads the node's rotation at the start, then sets a linear blend on each update, so a rotation
 * set by others during the turn is overwritten.
 */
#include "engine/action/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float deltaAngle) {
    return createAutoreleased<RotateBy>(duration, deltaAngle);
}

bool RotateBy::init(float duration, float deltaAngle) {
    delta_ = deltaAngle;
    return initWithDuration(duration);
}

RotateBy* RotateBy::clone() const {
    return RotateBy::create(getDuration(), delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    start_ = target->getRotation();
    end_ = start_ + delta_;
}

void RotateBy::update(float progress) {
    if (!target_)
        return;
    // RotateTo stores its exact angle in end_, which start_ + delta_ could miss by rounding.
    target_->setRotation(progress >= 1.0f ? end_ : start_ + delta_ * progress);
}

}  // namespace engine
