/*
 * Keeps an interval action's clock: advance() adds up seconds and turns them into progress for
 * update(), while advanceToProgress() turns progress back into seconds and goes through advance().
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>

namespace engine {

bool ActionInterval::initWithDuration(float duration) {
    setDuration(duration);
    return true;
}

std::vector<RefPtr<FiniteTimeAction>> ActionInterval::cloneMembers(
    const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> members;
    for (FiniteTimeAction* action : actions) {
        if (!action)
            continue;
        if (FiniteTimeAction* copy = action->clone())
            members.emplace_back(copy);
    }
    return members;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
}

double ActionInterval::advance(double seconds) {
    if (isDone())
        return seconds;
    elapsed_ += seconds;
    // A length of 0 ends here, before the division below. With a length of 0.5 and 0.52 elapsed,
    // 0.02 is handed on.
    if (elapsed_ + TIME_TOLERANCE >= duration_) {
        markDone();
        update(1.0f);
        return elapsed_ - duration_;
    }
    update(static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0)));
    return 0;
}

void ActionInterval::update(float) {}

void ActionInterval::advanceToProgress(float progress) {
    const double goal = progress >= 1.0f ? duration_ : std::max(0.0f, progress) * duration_;
    const double ahead = goal - elapsed_;
    // Full progress advances even by 0, so that an action with no time left to run still finishes.
    if (ahead > 0 || (progress >= 1.0f && !isDone()))
        advance(std::max(ahead, 0.0));
}

}  // namespace engine
