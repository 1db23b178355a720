#include "engine/action/Action.h"

#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// The outermost action being stepped on this thread, with the manager running it: the manager
// lets go of an action removed during its own step but stops it only once the step returns.
struct StepScope {
    const Action* action;
    const ActionManager* manager;
    const StepScope* outer;
};

thread_local const StepScope* currentStep = nullptr;

class StepScopeGuard {
public:
    StepScopeGuard(const Action* action, const ActionManager* manager)
        : scope_{action, manager, currentStep} {
        currentStep = &scope_;
    }
    ~StepScopeGuard() { currentStep = scope_.outer; }
    StepScopeGuard(const StepScopeGuard&) = delete;
    StepScopeGuard& operator=(const StepScopeGuard&) = delete;

private:
    StepScope scope_;
};

}  // namespace

void FiniteTimeAction::setDuration(float duration) {
    // A negative or undefined length would run time backwards; such an action ends at once.
    duration_ = (std::isnan(duration) || duration < 0) ? 0.0 : static_cast<double>(duration);
}

void FiniteTimeAction::step(float dt) {
    const RefPtr<Action> keepSelf(this);
    const RefPtr<Node> keepTarget(target_);
    const ActionManager* manager = target_ ? target_->getActionManager() : nullptr;
    const StepScopeGuard scope(this, manager && manager->isRunning(this) ? manager : nullptr);
    // A frame never runs time backwards.
    advance(std::isnan(dt) || dt < 0 ? 0.0 : static_cast<double>(dt));
}

bool FiniteTimeAction::isInterrupted() const {
    if (!target_)
        return true;
    return currentStep && currentStep->manager && !currentStep->manager->isRunning(currentStep->action);
}

}  // namespace engine
