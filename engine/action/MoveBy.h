// Moves a node by an offset from the position it has when the move starts.
#pragma once

#include "engine/action/ActionInterval.h"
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
};

}  // namespace engine
