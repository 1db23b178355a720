// Moves a node by an offset from the position it has when the move starts. Each step adds its
// change since the last one, so moves run at once on one node add up.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/StackingPosition.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    MoveBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    Vec2 start_;
    Vec2 delta_;
    // Reached exactly at the end, whatever the rounding on the way.
    Vec2 end_;
    StackingPosition position_;
};

}  // namespace engine
