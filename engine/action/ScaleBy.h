// Multiplies the scale that a node has when the action starts, uniformly or per axis.
#pragma once

#include "engine/action/ScaleTo.h"

namespace engine {

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    bool init(float duration, float factorX, float factorY);
    ScaleBy* clone() const override;

    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1;
    float factorY_ = 1;
};

}  // namespace engine
