/*
 * Implements the scene tree: child ownership, transforms, inherited colour and opacity, enter and
 * exit events, and the forwarding of actions and schedules to the Director's shared managers. A
 * parent holds a reference to each child and the child points back with a plain pointer;
 * insertChild and detachChild keep the two in step. Displayed colours and running state are pushed
 * down from parent to child, whereas world transforms are worked out on demand by walking up.
 * Event walks use a retained copy of the child list, since handlers may change the tree.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// Shared by every node so that siblings of equal z sort by when they arrived.
uint64_t nextOrderOfArrival = 1;

// Treats 255 as one and rounds down: 128 under a parent of 128 gives 16384 / 255 = 64, and a
// parent of 255 changes nothing.
uint8_t multiplyOpacity(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(static_cast<unsigned>(own) * parent / 255);
}

// The same product for each channel: 200 under 100 gives 20000 / 255 = 78.
Color3B multiplyColor(const Color3B& own, const Color3B& parent) {
    return Color3B(static_cast<uint8_t>(own.r * parent.r / 255), static_cast<uint8_t>(own.g * parent.g / 255),
                   static_cast<uint8_t>(own.b * parent.b / 255));
}

// Children may leave their parent while we walk them; the copy holds each one.
std::vector<RefPtr<Node>> retainedCopy(const std::vector<Node*>& nodes) {
    return std::vector<RefPtr<Node>>(nodes.begin(), nodes.end());
}
}  // namespace

// The managers are fetched once and kept, so the Director must be able to supply them before the
// first node is made. The query lets the scheduler read paused_ whenever it asks, which is why
// pause() and resume() need only set the flag.
Node::Node() {
    Director* director = Director::getInstance();
    scheduler_ = director->getScheduler();
    actionManager_ = director->getActionManager();
    eventDispatcher_ = director->getEventDispatcher();
    scheduler_->setPausedQuery(this, [this] { return paused_; });
}

Node::~Node() {
    // A child that someone else still holds outlives this node, so its back pointer is cleared
    // before the reference is given up. No exit events are sent from here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    // A node normally leaves through cleanup(); these catch one dropped without it.
    scheduler_->unscheduleAllForTarget(this);
    // The query captured a bare pointer to this node and must not outlive it.
    scheduler_->setPausedQuery(this, nullptr);
    eventDispatcher_->removeEventListenersForTarget(this);
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// ---- children ------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    // Keeps the z the child already has. A null child is passed on with 0, and the overload below
    // logs it.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        log("Node::addChild: the child \"%s\" already has a parent; ignored", child->name_.c_str());
        return;
    }
    // Going up from this node catches both the node itself and its ancestors. Such a link would
    // close a loop, and the recursive walks down the tree would never end.
    for (const Node* ancestor = this; ancestor; ancestor = ancestor->parent_) {
        if (ancestor == child) {
            log("Node::addChild: a node cannot be its own child or descendant");
            return;
        }
    }
    insertChild(child, localZOrder);
    // A child that joins a running parent has missed the parent's onEnter, so it gets its own now.
    // The second event follows at once only when the parent has already had it; otherwise the
    // parent's own call will reach the child.
    if (running_) {
        child->onEnter();
        if (transitionFinished_)
            child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // The tag is set before the child is added, so that its onEnter can already read it.
    if (child)
        child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child)
        child->name_ = name;
    addChild(child, localZOrder);
}

// Does the linking without checks, which addChild has made by then. The new arrival number puts
// the child in front of siblings with the same z, and the last two calls give it the inherited
// opacity and colour at once instead of at the parent's next change.
void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    children_.push_back(child);
    drawOrderDirty_ = true;
    child->updateDisplayedOpacity(opacityForChildren());
    child->updateDisplayedColor(colorForChildren());
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child)
        return;
    // A node that is not a direct child is left alone, without a log line.
    const auto found = std::find(children_.begin(), children_.end(), child);
    if (found == children_.end())
        return;
    detachChild(child, cleanup);
}

// Sends the exit events and the cleanup while the child is still linked, so that handlers can
// reach its parent, and unlinks it afterwards. The child must be in children_ when this is called.
void Node::detachChild(Node* child, bool cleanup) {
    // A handler may drop the reference the parent holds, and the child is still needed below.
    RefPtr<Node> keep(child);
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The exits may have moved things around; find the child again.
    const auto found = std::find(children_.begin(), children_.end(), child);
    // A handler that already removed the child has also released the parent's reference; a second
    // release would be one too many.
    if (found == children_.end())
        return;
    children_.erase(found);
    drawOrderDirty_ = true;
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Last first, so that each removal leaves the earlier children where they are.
    while (!children_.empty()) {
        Node* child = children_.back();
        detachChild(child, cleanup);
        // Without this stop, a child that puts itself back on every exit would keep the loop going
        // forever. Only the pointer is compared, because the child may be freed by now.
        if (!children_.empty() && children_.back() == child)
            break;  // an exit re-added it
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByName: no child named \"%s\"", name.c_str());
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node::removeChildByTag: no child with tag %d", tag);
    }
}

// Sorts a copy, so children_ stays in the order of adding. Children added with z 0, -1 and 0 are
// drawn as second, first, third.
void Node::sortAllChildren() {
    childrenInDrawOrder_ = children_;
    std::stable_sort(childrenInDrawOrder_.begin(), childrenInDrawOrder_.end(),
                     [](const Node* a, const Node* b) {
                         if (a->localZOrder_ != b->localZOrder_)
                             return a->localZOrder_ < b->localZOrder_;
                         return a->orderOfArrival_ < b->orderOfArrival_;
                     });
    drawOrderDirty_ = false;
}

const std::vector<Node*>& Node::getChildrenInDrawOrder() {
    // Sorting waits until someone asks, so many additions in a row cost one sort. The returned
    // reference shows the new order after the next sort, so a caller that changes the tree while
    // walking should take a copy, as Menu does.
    if (drawOrderDirty_ || childrenInDrawOrder_.size() != children_.size())
        sortAllChildren();
    return childrenInDrawOrder_;
}

// Looks at direct children only, and among equal names the one added first wins.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name)
            return child;
    }
    return nullptr;
}

// As with names, the earliest added direct child with the tag is returned.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag)
            return child;
    }
    return nullptr;
}

void Node::setLocalZOrder(int localZOrder) {
    if (localZOrder_ == localZOrder)
        return;
    localZOrder_ = localZOrder;
    // A changed z counts as a new arrival: a node moved from 1 to 2 is drawn after the siblings
    // already at 2. Setting the same z again returns above and keeps its place.
    orderOfArrival_ = nextOrderOfArrival++;
    if (parent_)
        parent_->drawOrderDirty_ = true;
}

// ---- geometry ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    anchorPoint_ = anchorPoint;
}

// Turns the anchor's fraction into a distance: (0.5, 0.5) of a 200 by 100 node is (100, 50).
Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorPointForPosition_ = ignore;
}

void Node::setContentSize(const Size& contentSize) {
    contentSize_ = contentSize;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
}

void Node::setSkewX(float degrees) {
    skewX_ = degrees;
}

void Node::setSkewY(float degrees) {
    skewY_ = degrees;
}

// The steps apply in the order written. The anchor is moved to the origin first, so that scale,
// skew and rotation work around it, and the node is put in place last. For a 100 by 50 node with a
// middle anchor, scale 2 and position (200, 100), the corner (0, 0) goes to (-50, -25), then
// (-100, -50), then (100, 50).
AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    const double toRadians = std::numbers::pi / 180.0;
    // std::tan takes radians while the fields hold degrees. A skew of 0 leaves this matrix the
    // identity, and 45 puts a factor of about 1 in it.
    const AffineTransform skew{1,
                               static_cast<float>(std::tan(skewY_ * toRadians)),
                               static_cast<float>(std::tan(skewX_ * toRadians)),
                               1,
                               0,
                               0};
    // Adding the anchor back cancels the first shift, so the position then names the bottom left
    // corner of an unscaled, unrotated node. The anchor stays the pivot either way.
    const Vec2 origin = ignoreAnchorPointForPosition_ ? position_ + anchor : position_;
    return AffineTransform::translation(-anchor.x, -anchor.y)
        .concat(AffineTransform::scaling(scaleX_, scaleY_))
        .concat(skew)
        .concat(AffineTransform::rotationClockwise(rotation_))
        .concat(AffineTransform::translation(origin.x, origin.y));
}

AffineTransform Node::getParentToNodeTransform() const {
    return getNodeToParentTransform().invert();
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform transform = getNodeToParentTransform();
    // The node's own transform comes first and the root's last; the other order would move a node
    // by its ancestors before itself. Nothing is cached, so each call costs a walk to the root.
    for (const Node* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
        transform = transform.concat(ancestor->getNodeToParentTransform());
    }
    return transform;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().invert();
}

Rect Node::getBoundingBox() const {
    // The rectangle starts in the node's own space and comes out in its parent's.
    return getNodeToParentTransform().apply(Rect(Vec2::ZERO, contentSize_));
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

// Counts the point from the anchor instead of the bottom left corner: with an anchor at (50, 25)
// in points, (0, 0) asks for the world place of (50, 25).
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

// A null touch gives (0, 0), which a real touch may give as well, so callers that must tell them
// apart check the touch themselves.
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2::ZERO;
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2::ZERO;
}

// ---- colour and opacity --------------------------------------------------------------------

uint8_t Node::opacityForChildren() const {
    // Passing 255 makes the children compute their opacity as if they had no parent.
    return cascadeOpacityEnabled_ ? displayedOpacity_ : 255;
}

Color3B Node::colorForChildren() const {
    return cascadeColorEnabled_ ? displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
    // The node's own value is kept apart from the displayed one, so a parent's fade can be undone.
    // An own 200 under a parent of 128 displays as 100, and as 200 again once the parent is back
    // at 255.
    realOpacity_ = opacity;
    updateDisplayedOpacity(parent_ ? parent_->opacityForChildren() : 255);
}

// Goes down through the whole subtree. With cascading off the children are still visited, but get
// 255.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    displayedOpacity_ = multiplyOpacity(realOpacity_, parentOpacity);
    const uint8_t passed = opacityForChildren();
    for (Node* child : children_)
        child->updateDisplayedOpacity(passed);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (cascadeOpacityEnabled_ == enabled)
        return;
    cascadeOpacityEnabled_ = enabled;
    // The flag changes only what is passed down, so this node's displayed opacity stays and just
    // the children are computed again.
    const uint8_t passed = opacityForChildren();
    for (Node* child : children_)
        child->updateDisplayedOpacity(passed);
}

void Node::setColor(const Color3B& color) {
    // Works like the opacity: the own colour is stored, and the displayed one is derived from it
    // and the parent's.
    realColor_ = color;
    updateDisplayedColor(parent_ ? parent_->colorForChildren() : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = multiplyColor(realColor_, parentColor);
    const Color3B passed = colorForChildren();
    for (Node* child : children_)
        child->updateDisplayedColor(passed);
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (cascadeColorEnabled_ == enabled)
        return;
    cascadeColorEnabled_ = enabled;
    const Color3B passed = colorForChildren();
    for (Node* child : children_)
        child->updateDisplayedColor(passed);
}

// ---- running state -------------------------------------------------------------------------

void Node::onEnter() {
    transitionFinished_ = false;
    // Set before the children are walked, so that a child added by a handler during the walk is
    // entered by addChild, as it is missing from the copy.
    running_ = true;
    resume();
    for (const auto& child : retainedCopy(children_)) {
        // A handler may have moved this child away, or taken it out and put it back, in which case
        // addChild has entered it already.
        if (child->parent_ == this && !child->running_)
            child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    transitionFinished_ = true;
    for (const auto& child : retainedCopy(children_)) {
        // Children that an earlier handler removed or stopped are passed over.
        if (child->parent_ == this && child->running_)
            child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    for (const auto& child : retainedCopy(children_)) {
        if (child->parent_ == this)
            child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    pause();
    // Cleared before the children exit, so that a child added by an exit handler is not entered
    // under a parent that is leaving.
    running_ = false;
    transitionFinished_ = false;
    for (const auto& child : retainedCopy(children_)) {
        if (child->parent_ == this && child->running_)
            child->onExit();
    }
}

// Ends what the shared managers run for this node and its subtree. The tree itself stays as it is,
// but a node added again later has to start its actions, schedules and listeners anew; removing it
// with cleanup false avoids that.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    eventDispatcher_->removeEventListenersForTarget(this);
    for (const auto& child : retainedCopy(children_))
        child->cleanup();
}

// ---- actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    actionManager_->addAction(action, this);
    // Handed back so that the caller can keep it for stopAction().
    return action;
}

void Node::stopAllActions() {
    actionManager_->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager_->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager_->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager_->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager_->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return actionManager_->getNumberOfRunningActionsInTarget(this);
}

// ---- schedules -----------------------------------------------------------------------------

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // A repeat count of 0 stands for a single run, which comes after the delay.
    schedule(std::move(callback), 0, 0, delay, key);
}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    schedule(std::move(callback), 0, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Calling an empty std::function throws, so it is turned away here and not when the schedule
    // comes due.
    if (!callback) {
        log("Node::schedule: no call-back for the key \"%s\"", key.c_str());
        return;
    }
    // The node is held through its own call-back, which may remove it from the tree.
    auto keepingAlive = [this, callback = std::move(callback)](float dt) {
        RefPtr<Node> keep(this);
        callback(dt);
    };
    // The key and this node together name the schedule, so unschedule() and isScheduled() need the
    // same key.
    scheduler_->schedule(std::move(keepingAlive), this, interval, repeat, delay, false, key);
}

void Node::unschedule(const std::string& key) {
    scheduler_->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler_->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler_->unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The scheduled function captures a bare pointer and takes a reference only while update()
    // runs. A scheduled update therefore does not keep the node alive; cleanup() or the destructor
    // takes it off the scheduler.
    scheduler_->scheduleUpdate(this, priority, [this](float dt) {
        RefPtr<Node> keep(this);
        update(dt);
    });
}

void Node::unscheduleUpdate() {
    scheduler_->unscheduleUpdate(this);
}

// Empty here; a subclass overrides it and calls scheduleUpdate() to have it run.
void Node::update(float) {}

// Touches this node's flag only, as each child has its own. onExit and onEnter also use the flag,
// so a pause made by hand ends at the next onEnter.
void Node::pause() {
    paused_ = true;
}

void Node::resume() {
    paused_ = false;
}

}  // namespace engine
