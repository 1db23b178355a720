/*
 * Turns absolute curve points into offsets at each start and leaves the movement to BezierBy.
 */
#include "engine/action/BezierTo.h"

namespace engine {

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

BezierTo* BezierTo::clone() const {
    return BezierTo::create(getDuration(), config_);
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs start_, which the base call has just set.
    relative_ = {config_.controlPoint_1 - start_, config_.controlPoint_2 - start_,
                 config_.endPosition - start_};
}

}  // namespace engine
