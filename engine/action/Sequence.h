// Runs actions one after the other. The next member starts in the frame in which the one before
// it ends and gets the rest of that frame; members of length 0 run in the frame they are reached.
// Members are cloned, so one action may stand in a sequence more than once.
#pragma once

#include <concepts>
#include <cstddef>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

class Sequence : public ActionInterval {
public:
    // Null members (a trailing nullptr included) are left out.
    template <class... Actions>
    requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Sequence* create(
        Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double seconds) override;
    void update(float progress) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

}  // namespace engine
