// Runs an action on a given node while being run by another, so one action tree on a parent can
// drive its children. The given node is retained: it may leave the tree while it is driven.
// Aiming a targeted action at a node re-aims it: the outer target wins.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    bool init(Node* target, FiniteTimeAction* action);
    ~TargetedAction() override;
    TargetedAction* clone() const override;

    void startWithTarget(Node* runner) override;
    void stop() override;
    double advance(double seconds) override;
    void update(float progress) override;

    Node* getForcedTarget() const;
    FiniteTimeAction* getAction() const { return action_.get(); }

private:
    RefPtr<Node> forcedTarget_;
    RefPtr<FiniteTimeAction> action_;
    bool actionRunning_ = false;
};

}  // namespace engine
