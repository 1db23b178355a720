// Starts fast and slows down: progress t runs the action at t^(1/rate).
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;

protected:
    double ease(double progress) const override;
};

}  // namespace engine
