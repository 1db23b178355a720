// An action spread over a length of time: every kind that moves, fades or waits, and the
// composites that run other actions in order or together.
//
// Timing: an action started at time t with length D (when it is run, or when the sequence or
// repeat holding it reaches it) is moved on by each later frame's seconds. It completes in the
// frame whose accumulated time first reaches t + D, within TIME_TOLERANCE, and is brought to its
// end state there; the rest of that frame carries into what follows it. A length of 0 completes
// in the first frame it is stepped. So with 1/60 s frames an action of 0.5 s run between frames
// completes on the 30th frame after it; one run from a call-back during frame n (the manager
// steps it first in frame n + 1) completes on frame n + 30.
#pragma once

#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;

    void startWithTarget(Node* target) override;
    // Adds the time and applies the progress through update(); composites override it to hand
    // the time on to their members.
    double advance(double seconds) override;
    void update(float progress) override;

    // Seconds since the start, the time past the end included.
    double getElapsed() const { return elapsed_; }

protected:
    bool initWithDuration(float duration);
    // For composites driven by progress (an ease around them): moves on to the given part of
    // the length as if that time had passed. Time never runs back.
    void advanceToProgress(float progress);
    // The members a composite runs: a clone of each action, null ones and failed clones left out.
    static std::vector<RefPtr<FiniteTimeAction>> cloneMembers(const std::vector<FiniteTimeAction*>& actions);

    double elapsed_ = 0;
};

}  // namespace engine
