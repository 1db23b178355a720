// Moves a node by an offset from where it starts in a number of hops: linear travel plus a lift
// of height * 4f(1 - f), f being the part of the current hop done. Each step adds its change since
// the last one, so it combines with other moves on the node.
#pragma once

#include "engine/action/ActionInterval.h"
#include "engine/action/StackingPosition.h"
#include "engine/base/Types.h"

namespace engine {

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;

    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    Vec2 start_;
    Vec2 delta_;
    Vec2 end_;
    StackingPosition position_;
    float height_ = 0;
    int jumps_ = 1;
};

}  // namespace engine
