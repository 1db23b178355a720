/*
 * Runs its own clone of an action a counted number of times. Each advance feeds its time into the
 * current pass, and what a finished pass leaves over goes to the next one, until the time or the
 * passes run out. The flag for a running pass keeps stop from ending a pass that has already
 * ended.
 */
#include "engine/action/Repeat.h"

#include "engine/base/Log.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat: no action to repeat");
        return false;
    }
    action_ = action->clone();
    if (!action_)
        return false;
    times_ = times;
    // No pass at all lasts nothing, even around an endless action.
    duration_ = times == 0 ? 0.0 : action_->getPreciseDuration() * times;
    return true;
}

Repeat* Repeat::clone() const {
    return Repeat::create(action_.get(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    passesDone_ = 0;
    actionRunning_ = times_ > 0;
    if (actionRunning_)
        action_->startWithTarget(target);
}

void Repeat::stop() {
    if (actionRunning_) {
        actionRunning_ = false;
        action_->stop();
    }
    ActionInterval::stop();
}

double Repeat::advance(double seconds) {
    if (isDone())
        return seconds;
    if (!target_)
        return 0;
    elapsed_ += seconds;
    double remaining = seconds;
    while (passesDone_ < times_) {
        // With three passes of 1 s, an advance of 2.5 s ends two of them and leaves 0.5 s for the
        // third.
        remaining = action_->advance(remaining);
        if (isInterrupted() || !action_->isDone())
            return 0;
        // Cleared before the call, so that a stop of the repeat made from within it does not stop
        // the pass again.
        actionRunning_ = false;
        action_->stop();
        if (++passesDone_ == times_)
            break;
        action_->startWithTarget(target_);
        actionRunning_ = true;
        // Without length, every pass would end at once (2^32 - 1 of them in one frame): one a frame.
        if (action_->getPreciseDuration() <= 0)
            return 0;
    }
    markDone();
    return remaining;
}

void Repeat::update(float progress) {
    advanceToProgress(progress);
}

}  // namespace engine
