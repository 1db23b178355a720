/*
 * Reuses the relative move: once the base start has run, the distance and the end are set again
 * from the stored destination.
 */
#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    destination_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(getDuration(), destination_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // From a start of (10, 0) to a destination of (30, 5) the delta is (20, 5).
    delta_ = destination_ - start_;
    end_ = destination_;
}

}  // namespace engine
