/*
 * Drives its own clone of an action on a bent clock: the base class keeps the time and calls
 * update(), which passes the eased progress to the clone. init() must have succeeded first, since
 * the other methods use the clone unchecked.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

bool ActionEase::init(ActionInterval* action, float rate) {
    if (!action) {
        log("ActionEase: no action to ease");
        return false;
    }
    if (std::isinf(action->getPreciseDuration())) {
        log("ActionEase: an endless action cannot be eased");
        return false;
    }
    action_ = action->clone();
    if (!action_)
        return false;
    rate_ = rate;
    duration_ = action_->getPreciseDuration();
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    action_->startWithTarget(target);
    actionRunning_ = true;
}

void ActionEase::stop() {
    // Cleared before the clone is stopped, so a nested stop does not reach it twice.
    if (actionRunning_) {
        actionRunning_ = false;
        action_->stop();
    }
    ActionInterval::stop();
}

void ActionEase::update(float progress) {
    if (!actionRunning_)
        return;
    // The end skips the curve, so rounding cannot leave the clone short of 1.
    const double eased = progress >= 1.0f ? 1.0 : ease(progress);
    action_->update(static_cast<float>(eased));
}

}  // namespace engine
