// Starts slowly and speeds up: progress t runs the action at t^rate.
#pragma once

#include "engine/action/ActionEase.h"

namespace engine {

class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;

protected:
    double ease(double progress) const override;
};

}  // namespace engine
