// Runs an interval action (composites included) on a bent clock: the action's progress is a
// curve of the real progress, shaped by a rate. The kinds of curve derive from it.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
public:
    // Fails (null from create) without an action or with one that never ends.
    bool init(ActionInterval* action, float rate);
    ActionEase* clone() const override = 0;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float progress) override;

    ActionInterval* getInnerAction() const { return action_.get(); }
    float getRate() const { return rate_; }

protected:
    // Maps progress 0..1 to the action's progress; 0 and 1 map to themselves.
    virtual double ease(double progress) const = 0;

    RefPtr<ActionInterval> action_;
    float rate_ = 1;
    bool actionRunning_ = false;
};

}  // namespace engine
