/*
 * Runs on the base turn, replacing its distance and end once the start rotation has been read.
 */
#include "engine/action/RotateTo.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float angle) {
    return createAutoreleased<RotateTo>(duration, angle);
}

bool RotateTo::init(float duration, float angle) {
    angle_ = angle;
    return initWithDuration(duration);
}

RotateTo* RotateTo::clone() const {
    return RotateTo::create(getDuration(), angle_);
}

void RotateTo::startWithTarget(Node* target) {
    RotateBy::startWithTarget(target);
    // From 350 to 10 this gives -340, not 20.
    delta_ = angle_ - start_;
    end_ = angle_;
}

}  // namespace engine
