/*
 * Moves a node in a straight line between a start and an end fixed in startWithTarget. update
 * works out each position from the start, so the number of steps does not affect the path.
 */
#include "engine/action/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const {
    return MoveBy::create(getDuration(), delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    start_ = target->getPosition();
    end_ = start_ + delta_;
    position_.begin(start_);
}

void MoveBy::update(float progress) {
    if (!target_)
        return;
    // An offset of 80 from 20 gives 40 at progress 0.25; from 1 on, the stored end is used.
    position_.write(*target_, progress >= 1.0f ? end_ : start_ + delta_ * progress);
}

}  // namespace engine
