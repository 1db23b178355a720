// Slow at both ends: (2t)^rate / 2 for the first half, 1 - (2 - 2t)^rate / 2 for the second.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseInOut : public ActionEase {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    EaseInOut* clone() const override;

protected:
    double ease(double progress) const override;
};

}  // namespace engine
