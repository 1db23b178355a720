// Turns a node by an angle in degrees (positive is clockwise) from the rotation it has when the
// turn starts; turns of many revolutions accumulate.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaAngle);
    bool init(float duration, float deltaAngle);
    RotateBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    float start_ = 0;
    float delta_ = 0;
    float end_ = 0;
};

}  // namespace engine
