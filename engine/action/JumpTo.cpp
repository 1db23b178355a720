/*
 * Runs JumpBy with an offset worked out at each start, so the same action reaches its destination
 * from wherever the node is.
 */
#include "engine/action/JumpTo.h"

namespace engine {

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    destination_ = position;
    // The zero offset only holds the place until startWithTarget sets the real one.
    return JumpBy::init(duration, Vec2::ZERO, height, jumps);
}

JumpTo* JumpTo::clone() const {
    return JumpTo::create(getDuration(), destination_, height_, jumps_);
}

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    // Must follow the base call, which sets start_ and an end based on the old offset.
    delta_ = destination_ - start_;
    end_ = destination_;
}

}  // namespace engine
