// Runs an action a number of times (up to 2^32 - 1). Passes are counted, not taken as a part of
// the whole length, so timing stays exact however long the repeat runs: each pass restarts the
// action (a By-action reads its start again) and gets the time left over by the pass before.
// Passes of an action without length run one a frame.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);
    bool init(FiniteTimeAction* action, unsigned int times);
    Repeat* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double seconds) override;
    void update(float progress) override;

    unsigned int getTimes() const { return times_; }
    unsigned int getPassesDone() const { return passesDone_; }

private:
    RefPtr<FiniteTimeAction> action_;
    unsigned int times_ = 1;
    unsigned int passesDone_ = 0;
    bool actionRunning_ = false;
};

}  // namespace engine
