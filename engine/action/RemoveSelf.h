// Takes its target out of its parent; with cleanup (the default) the target's own actions and
// schedules stop too.
#pragma once

#include "engine/action/ActionInstant.h"

namespace engine {

class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    RemoveSelf* clone() const override;

    void update(float progress) override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
