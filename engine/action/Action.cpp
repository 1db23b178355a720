#include "engine/action/Action.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

void FiniteTimeAction::setDuration(float duration) {
    // A negative or undefined length would run time backwards; such an action ends at once.
    duration_ = (std::isnan(duration) || duration < 0) ? 0.0 : static_cast<double>(duration);
}

void FiniteTimeAction::step(float dt) {
    const RefPtr<Action> keepSelf(this);
    const RefPtr<Node> keepTarget(target_);
    // A frame never runs time backwards.
    advance(std::isnan(dt) || dt < 0 ? 0.0 : static_cast<double>(dt));
}

}  // namespace engine
