// Runs an action again and again until stopped; its length is infinite, so a sequence or spawn
// holding it never ends. An action of length 0 is run once a frame.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    RepeatForever* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double seconds) override;
    // Progress means nothing without an end.
    void update(float progress) override;

private:
    RefPtr<ActionInterval> action_;
    bool actionRunning_ = false;
};

}  // namespace engine
