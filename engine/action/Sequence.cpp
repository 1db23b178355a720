/*
 * Runs clones of its members in order, one at a time. The start begins the first member; advance
 * passes its time along the list, starting each later member when it is reached and handing on
 * what the one before left over. current_ and currentStarted_ mark the member in progress, so that
 * stop ends at most that one.
 */
#include "engine/action/Sequence.h"

namespace engine {

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = cloneMembers(actions);
    double length = 0;
    for (const auto& action : actions_)
        length += action->getPreciseDuration();
    duration_ = length;
    return true;
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> actions;
    for (const auto& action : actions_)
        actions.push_back(action.get());
    return Sequence::create(actions);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    if (!actions_.empty()) {
        actions_.front()->startWithTarget(target);
        currentStarted_ = true;
    }
}

void Sequence::stop() {
    if (currentStarted_ && current_ < actions_.size())
        actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

double Sequence::advance(double seconds) {
    if (isDone())
        return seconds;
    if (!target_)
        return 0;
    elapsed_ += seconds;
    double remaining = seconds;
    while (current_ < actions_.size()) {
        FiniteTimeAction* action = actions_[current_].get();
        if (!currentStarted_) {
            action->startWithTarget(target_);
            currentStarted_ = true;
        }
        // With members of 1 s and 2 s, an advance of 1.5 s ends the first and gives 0.5 s to the
        // second.
        remaining = action->advance(remaining);
        // A call-back inside may have stopped this sequence; then nothing more runs.
        if (isInterrupted() || !action->isDone())
            return 0;
        action->stop();
        // The flag speaks for the member at current_; left set, it would keep the next member from
        // being started.
        currentStarted_ = false;
        ++current_;
    }
    // An empty sequence with a target gets here on its first advance and returns all of the time.
    markDone();
    return remaining;
}

void Sequence::update(float progress) {
    advanceToProgress(progress);
}

}  // namespace engine
