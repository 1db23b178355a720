/*
 * Drives its own clone of an action on a stored node, while the node that runs the wrapper is only
 * the wrapper's target. Start, stop and time are handed to the inner action; the wrapper ends when
 * that does and returns the time left over. actionRunning_ keeps stop from ending an inner action
 * that has already ended.
 */
#include "engine/action/TargetedAction.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    return createAutoreleased<TargetedAction>(target, action);
}

bool TargetedAction::init(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        log("TargetedAction: needs a target and an action");
        return false;
    }
    // A copy of an aimed action aimed elsewhere must drive the new node, not the old one.
    if (const auto* aimed = dynamic_cast<const TargetedAction*>(action))
        action = aimed->action_.get();
    // For an aimed action this copies only the one inside it, so its wrapper and its node are
    // dropped.
    action_ = action->clone();
    if (!action_)
        return false;
    forcedTarget_ = target;
    duration_ = action_->getPreciseDuration();
    return true;
}

TargetedAction::~TargetedAction() = default;

TargetedAction* TargetedAction::clone() const {
    return TargetedAction::create(forcedTarget_.get(), action_.get());
}

Node* TargetedAction::getForcedTarget() const {
    return forcedTarget_.get();
}

void TargetedAction::startWithTarget(Node* runner) {
    ActionInterval::startWithTarget(runner);
    action_->startWithTarget(forcedTarget_.get());
    actionRunning_ = true;
}

void TargetedAction::stop() {
    if (actionRunning_) {
        actionRunning_ = false;
        action_->stop();
    }
    ActionInterval::stop();
}

double TargetedAction::advance(double seconds) {
    if (isDone())
        return seconds;
    // Tests the runner, not the driven node: without a runner the inner action gets no time.
    if (!target_)
        return 0;
    elapsed_ += seconds;
    const double remaining = action_->advance(seconds);
    if (isInterrupted() || !action_->isDone())
        return 0;
    actionRunning_ = false;
    action_->stop();
    markDone();
    return remaining;
}

void TargetedAction::update(float progress) {
    advanceToProgress(progress);
}

}  // namespace engine
