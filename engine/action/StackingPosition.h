// The position a moving action writes, remembered so that each step adds only the action's own
// change: whatever else moved the node since its last step (another move running on the same
// node, a call-back) is kept, so that two moves on one node combine.
#pragma once

#include "engine/base/Types.h"

namespace engine {

class Node;

class StackingPosition {
public:
    // The run starts from where the node stands.
    void begin(const Vec2& position);
    // Puts the node at `position` (where this action alone would have it), shifted by every
    // move made by others since the run began.
    void write(Node& node, const Vec2& position);

private:
    Vec2 written_;
    Vec2 othersMoved_;
};

}  // namespace engine
