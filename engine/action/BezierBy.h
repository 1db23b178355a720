// Moves a node along a cubic Bezier curve whose control points and end are offsets from the
// position it has when the move starts. Each step adds its change since the last one, so it
// combines with other moves on the node.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/StackingPosition.h"
#include "engine/base/Types.h"

namespace engine {

struct BezierConfig {
    Vec2 controlPoint_1;
    Vec2 controlPoint_2;
    Vec2 endPosition;
};

class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    BezierBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    BezierConfig config_;
    // The curve being run, relative to start_.
    BezierConfig relative_;
    Vec2 start_;
    StackingPosition position_;
};

}  // namespace engine
