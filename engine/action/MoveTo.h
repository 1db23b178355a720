// Moves a node from the position it has when the move starts to a given position.
#pragma once

#include "engine/action/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    MoveTo* clone() const override;

    void startWithTarget(Node* target) override;

private:
    Vec2 destination_;
};

}  // namespace engine
