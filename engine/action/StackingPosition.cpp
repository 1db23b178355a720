#include "engine/action/StackingPosition.h"

#include "engine/scene/Node.h"

namespace engine {

void StackingPosition::begin(const Vec2& position) {
    written_ = position;
    othersMoved_ = Vec2::ZERO;
}

void StackingPosition::write(Node& node, const Vec2& position) {
    othersMoved_ += node.getPosition() - written_;
    // Adding a zero shift leaves an exact end position exact.
    written_ = position + othersMoved_;
    node.setPosition(written_);
}

}  // namespace engine
