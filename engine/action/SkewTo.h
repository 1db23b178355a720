// Skews a node from the skew angles it has when the action starts to given angles in degrees.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    bool init(float duration, float skewX, float skewY);
    SkewTo* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    float startX_ = 0;
    float startY_ = 0;
    float endX_ = 0;
    float endY_ = 0;
};

}  // namespace engine
