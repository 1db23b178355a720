/*
 * Restarts its own clone of an action whenever that ends, handing the time left over by one pass
 * to the next. Advance reports no time left over and does not mark the action as done, so nothing
 * is passed on to whatever runs it.
 */
#include "engine/action/RepeatForever.h"

#include <limits>

#include "engine/base/Log.h"

namespace engine {

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    action_ = action->clone();
    if (!action_)
        return false;
    duration_ = std::numeric_limits<double>::infinity();
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return RepeatForever::create(action_.get());
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    action_->startWithTarget(target);
    actionRunning_ = true;
}

void RepeatForever::stop() {
    if (actionRunning_) {
        actionRunning_ = false;
        action_->stop();
    }
    ActionInterval::stop();
}

double RepeatForever::advance(double seconds) {
    if (!target_)
        return 0;
    elapsed_ += seconds;
    double remaining = seconds;
    while (true) {
        // With passes of 0.5 s, an advance of 1.25 s ends two and puts 0.25 s into the third.
        remaining = action_->advance(remaining);
        if (isInterrupted() || !action_->isDone())
            return 0;
        action_->stop();
        // Restarted before the length is checked, so that the next frame finds a pass ready to
        // advance.
        action_->startWithTarget(target_);
        // Without length, every pass would end at once: one pass a frame.
        if (action_->getPreciseDuration() <= 0)
            return 0;
    }
}

void RepeatForever::update(float) {}

}  // namespace engine
