// Base classes of every timed change of a node. An action is started on a target, stepped by the
// action manager once per frame with the frame's time, and is done when its time has run out.
// The concrete kinds live beside this file; the action manager only needs this interface.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, not-started copy; composite actions clone their members so one object can be
    // composed twice.
    virtual Action* clone() const = 0;

    virtual bool isDone() const { return true; }
    virtual void startWithTarget(Node* target) {
        originalTarget_ = target;
        target_ = target;
    }
    virtual void stop() { target_ = nullptr; }
    // Called once per frame with the frame's seconds.
    virtual void step(float dt) = 0;
    // Called with the progress 0..1 of the action's time.
    virtual void update(float progress) = 0;

    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* originalTarget_ = nullptr;
    Node* target_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0;
};

}  // namespace engine
