// Base classes of every timed change of a node. An action is started on a target, stepped by the
// action manager once per frame with the frame's time, and is done when its time has run out.
// The concrete kinds live beside this file; the action manager only needs this interface.
// Actions are main-thread objects (engine/base/MainThread.h).
#pragma once

#include "engine/base/FrameTime.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Not started until it is started on a target; running until its time is up or it is
    // stopped, then done. Starting it again runs it afresh.
    enum class State { NOT_STARTED, RUNNING, DONE };
    State getState() const { return state_; }

    // A fresh, not-started copy; composite actions clone their members so one object can be
    // composed twice.
    virtual Action* clone() const = 0;

    virtual bool isDone() const { return state_ == State::DONE; }
    // Starts (or restarts) the action on `target`, forgetting any earlier run.
    virtual void startWithTarget(Node* target) {
        originalTarget_ = target;
        target_ = target;
        state_ = State::RUNNING;
    }
    // Ends the run where it stands. Safe to call more than once, and from inside the action's
    // own step (a call-back that stops its runner): the rest of that step then does nothing.
    virtual void stop() {
        target_ = nullptr;
        if (state_ == State::RUNNING)
            state_ = State::DONE;
    }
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
    // Its time is up.
    void markDone() { state_ = State::DONE; }

    Node* originalTarget_ = nullptr;
    Node* target_ = nullptr;
    int tag_ = INVALID_TAG;
    State state_ = State::NOT_STARTED;
};

// An action with a known length in seconds. Time inside is kept in double and moved on by
// advance(), so that time left over at the end of one action carries exactly into the next. A
// frame whose time falls short of a boundary by less than TIME_TOLERANCE still reaches it: sums
// of 1/60 s frames then end actions on the frame that their lengths name.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return static_cast<float>(duration_); }
    // The length as composites add it up, without rounding to float.
    double getPreciseDuration() const { return duration_; }
    void setDuration(float duration);
    FiniteTimeAction* clone() const override = 0;

    // One frame: keeps the action and its target alive for the length of the step (a call-back
    // may remove either), then advances by dt.
    void step(float dt) override;

    // True inside a step once the action being stepped has been stopped: a call-back removed it
    // from its manager (which stops it only after the step) or stopped it directly. Composites
    // ask after every member so that nothing more of a stopped action runs.
    bool isInterrupted() const;

    // Moves the action on by `seconds`. Once it has finished, answers the time of this advance
    // that lies past its end (at most TIME_TOLERANCE below zero), which whatever follows it
    // carries on with; the answer means nothing while it still runs. Every kind writes this;
    // step() only wraps it for a frame.
    virtual double advance(double seconds) = 0;

protected:
    double duration_ = 0;
};

}  // namespace engine
