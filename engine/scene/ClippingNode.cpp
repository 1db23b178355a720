/*
 * Decides whether a point shows through the stencil, and drives the stencil's enter, exit and
 * cleanup by hand, since it is not a child that the base node would reach. Those calls are skipped
 * while the stencil has a parent, because that parent drives it then. A point test goes from world
 * to node space and on through the inverse of the stencil's transform.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/base/AffineTransform.h"
#include "engine/scene/DrawNode.h"

namespace engine {

ClippingNode* ClippingNode::create() {
    return createAutoreleased<ClippingNode>();
}

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleasedWith<ClippingNode>(
        [&](ClippingNode& node) { return node.initWithStencil(stencil); });
}

ClippingNode::~ClippingNode() {
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
}

bool ClippingNode::init() {
    return initWithStencil(nullptr);
}

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!Node::init())
        return false;
    setStencil(stencil);
    alphaThreshold_ = 1;
    inverted_ = false;
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil)
        return;
    // The outgoing stencil is exited while stencil_ still holds it; after the assignment this
    // class could no longer reach it.
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent()) {
        stencil_->onExitTransitionDidStart();
        stencil_->onExit();
    }
    stencil_ = stencil;
    // A stencil set while this node is running has missed onEnter, so it gets both enter calls
    // now.
    if (stencil_ && isRunning() && !stencil_->isRunning() && !stencil_->getParent()) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

bool ClippingNode::isInsideStencil(const Vec2& localPoint) const {
    if (!stencil_)
        return false;
    // From the clipping node's coordinates into the stencil's own.
    const Vec2 inStencil = stencil_->getNodeToParentTransform().invert().apply(localPoint);
    if (const auto* drawing = dynamic_cast<const DrawNode*>(stencil_.get()))
        return drawing->containsPoint(inStencil);
    return Rect(Vec2::ZERO, stencil_->getContentSize()).containsPoint(inStencil);
}

bool ClippingNode::containsWorldPoint(const Vec2& worldPoint) const {
    if (!stencil_)
        return true;
    const bool inside = isInsideStencil(convertToNodeSpace(worldPoint));
    // Shows what is inside a normal stencil or outside an inverted one; equal values hide the
    // point.
    return inside != inverted_;
}

// A stencil placed in the tree elsewhere follows its own parent instead.
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_ && !stencil_->isRunning() && !stencil_->getParent())
        stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent())
        stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // The stencil leaves before this node does, the reverse of entering, where the base call comes
    // first.
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent())
        stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning() && !stencil_->getParent())
        stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil_ && !stencil_->getParent())
        stencil_->cleanup();
}

}  // namespace engine
