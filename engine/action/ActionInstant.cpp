#include "engine/action/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

double ActionInstant::advance(double seconds) {
    if (!done_) {
        done_ = true;
        update(1.0f);
    }
    return seconds;
}

}  // namespace engine
