/*
 * Runs clones of its members side by side. Each advance gives the same time to the members still
 * running, stops those that end, and finishes the spawn once none is left. A running flag for each
 * member keeps an ended one from being advanced or stopped again.
 */
#include "engine/action/Spawn.h"

#include <algorithm>
#include <utility>

namespace engine {

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    double length = 0;
    for (RefPtr<FiniteTimeAction>& copy : cloneMembers(actions)) {
        length = std::max(length, copy->getPreciseDuration());
        members_.push_back({std::move(copy), false});
    }
    duration_ = length;
    return true;
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> actions;
    for (const Member& member : members_)
        actions.push_back(member.action.get());
    return Spawn::create(actions);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (Member& member : members_) {
        member.action->startWithTarget(target);
        member.running = true;
    }
}

void Spawn::stop() {
    for (Member& member : members_) {
        if (!member.running)
            continue;
        member.running = false;
        member.action->stop();
    }
    ActionInterval::stop();
}

double Spawn::advance(double seconds) {
    if (isDone())
        return seconds;
    if (!target_)
        return 0;
    elapsed_ += seconds;
    // The spawn ends with its last member, so it keeps the least time left over by those that
    // end in this frame.
    double remaining = seconds;
    // Stays true for a spawn without members, which therefore finishes on its first advance with
    // all of the time left.
    bool allEnded = true;
    for (Member& member : members_) {
        if (!member.running)
            continue;
        // Members of 1 s and 2 s given 2.5 s leave 1.5 s and 0.5 s, so the spawn returns 0.5 s.
        const double left = member.action->advance(seconds);
        if (isInterrupted())
            return 0;
        if (!member.action->isDone()) {
            allEnded = false;
            continue;
        }
        // Cleared before the call, so that a stop of the spawn made from within it passes over
        // this member.
        member.running = false;
        member.action->stop();
        remaining = std::min(remaining, left);
    }
    if (!allEnded)
        return 0;
    markDone();
    return remaining;
}

void Spawn::update(float progress) {
    advanceToProgress(progress);
}

}  // namespace engine
