/*
 * Moves a node in hops by adding a lift to straight travel. startWithTarget fixes the start and
 * end, and update works out each position from them and not from the previous step, so rounding
 * does not build up.
 */
#include "engine/action/JumpBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return initWithDuration(duration);
}

JumpBy* JumpBy::clone() const {
    return JumpBy::create(getDuration(), delta_, height_, jumps_);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target)
        return;
    start_ = target->getPosition();
    end_ = start_ + delta_;
    position_.begin(start_);
}

void JumpBy::update(float progress) {
    if (!target_)
        return;
    // Writes the stored end, so the node lands on it exactly with no lift left over.
    if (progress >= 1.0f) {
        position_.write(*target_, end_);
        return;
    }
    // The fraction is the place within the current hop: three jumps at progress 0.5 give 1.5, so
    // the second hop is halfway and the lift is the full height.
    const double hops = static_cast<double>(jumps_) * progress;
    const float hop = static_cast<float>(hops - std::floor(hops));
    const float lift = height_ * 4.0f * hop * (1.0f - hop);
    position_.write(*target_, start_ + delta_ * progress + Vec2(0, lift));
}

}  // namespace engine
