#include "engine/action/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    position_ = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const {
    return MoveTo::create(getDuration(), position_);
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = position_ - start_;
    end_ = position_;
}

}  // namespace engine
