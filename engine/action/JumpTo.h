// Moves a node to a given position in a number of hops (see JumpBy).
#pragma once

#include "engine/action/JumpBy.h"

namespace engine {

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;

    void startWithTarget(Node* target) override;

private:
    Vec2 destination_;
};

}  // namespace engine
