// Calls a function once. The function may stop its runner's actions or remove the runner (or its
// parent) from the tree: the actions around it then end where they stand.
#pragma once

#include <functional>

#include "engine/action/ActionInstant.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    CallFunc* clone() const override;

    void update(float progress) override;

private:
    std::function<void()> function_;
};

}  // namespace engine
