// Runs actions together: all members start at once, each ends after its own length, and the
// spawn lasts as long as its longest member. Members are cloned, as in a sequence.
#pragma once

#include <concepts>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

class Spawn : public ActionInterval {
public:
    // Null members (a trailing nullptr included) are left out.
    template <class... Actions>
    requires(std::convertible_to<Actions, FiniteTimeAction*>&&...) static Spawn* create(Actions... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    double advance(double seconds) override;
    void update(float progress) override;

private:
    struct Member {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    std::vector<Member> members_;
};

}  // namespace engine
