// Turns a node from the rotation it has when the turn starts to a given angle in degrees. The
// turn is the plain difference, not the shorter way round, so the node ends at exactly that
// angle.
#pragma once

#include "engine/action/RotateBy.h"

namespace engine {

class RotateTo : public RotateBy {
public:
    static RotateTo* create(float duration, float angle);
    bool init(float duration, float angle);
    RotateTo* clone() const override;

    void startWithTarget(Node* target) override;

private:
    float angle_ = 0;
};

}  // namespace engine
