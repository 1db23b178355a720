// Moves a node along a cubic Bezier curve from where it starts through two control points to an
// end, all given in the parent's coordinates.
#pragma once

#include "engine/action/BezierBy.h"

namespace engine {

class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;

    void startWithTarget(Node* target) override;
};

}  // namespace engine
