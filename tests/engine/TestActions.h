// Tiny actions for the engine's own tests, independent of the real action kinds: one that moves
// its target along x over a duration, and one that calls a function on every step.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace testing_support {

// Moves the target from x = 0 to x = `distance` over `duration`; records stop() calls.
class SlideAction : public engine::FiniteTimeAction {
public:
    static SlideAction* create(float duration, float distance = 100) {
        auto* action = new SlideAction();
        action->duration_ = duration;
        action->distance_ = distance;
        action->autorelease();
        return action;
    }
    SlideAction* clone() const override { return create(duration_, distance_); }
    void startWithTarget(engine::Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
        ++starts;
    }
    double advance(double seconds) override {
        elapsed_ += static_cast<float>(seconds);
        const bool ended = elapsed_ + 1e-4f >= duration_;
        update(duration_ > 0 && !ended ? elapsed_ / duration_ : 1.0f);
        if (ended)
            markDone();
        return 0;
    }
    void update(float progress) override {
        if (target_)
            target_->setPositionX(distance_ * progress);
    }
    void stop() override {
        ++stops;
        FiniteTimeAction::stop();
    }

    int starts = 0;
    int stops = 0;

private:
    float elapsed_ = 0;
    float distance_ = 100;
};

// Calls `onStep` with its target on every step, forever (or until the function says done).
class StepCallAction : public engine::FiniteTimeAction {
public:
    using StepFunction = std::function<bool(engine::Node* target)>;  // true: done
    static StepCallAction* create(StepFunction onStep) {
        auto* action = new StepCallAction();
        action->onStep_ = std::move(onStep);
        action->autorelease();
        return action;
    }
    StepCallAction* clone() const override { return create(onStep_); }
    double advance(double) override {
        ++steps;
        if (onStep_(target_))
            markDone();
        return 0;
    }
    void update(float) override {}
    void stop() override {
        ++stops;
        FiniteTimeAction::stop();
    }

    int steps = 0;
    int stops = 0;

private:
    StepFunction onStep_;
};

}  // namespace testing_support
