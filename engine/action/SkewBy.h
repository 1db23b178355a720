// Adds skew angles in degrees to those a node has when the action starts.
#pragma once

#include "engine/action/SkewTo.h"

namespace engine {

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    bool init(float duration, float deltaSkewX, float deltaSkewY);
    SkewBy* clone() const override;

    void startWithTarget(Node* target) override;

private:
    float deltaX_ = 0;
    float deltaY_ = 0;
};

}  // namespace engine
