/*
 * Scrolls content by moving one inner container inside a fixed view. init() makes the container
 * and the touch listener, and children added afterwards are redirected into the container. A touch
 * passes through began, moved and ended or cancelled, with tracking_ marking a held finger and
 * scrolling_ marking that the content has actually moved. Positions go through clampPosition(), so
 * the container's edges stay outside or on the view's.
 */
#include "engine/scene/ScrollView.h"

#include <algorithm>

#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"

namespace engine {

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

// The listener was created with this view as its handler, so it must leave the dispatcher before
// the view is gone.
ScrollView::~ScrollView() {
    if (touchListener_)
        getEventDispatcher()->removeEventListener(touchListener_.get());
}

bool ScrollView::init() {
    if (!Node::init())
        return false;
    innerContainer_ = Node::create();
    innerContainer_->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    // Calls Node's version by name because this class's addChild() is the one that redirects into
    // the container.
    Node::addChild(innerContainer_.get(), 0);

    touchListener_ = EventListenerTouchOneByOne::createForHandler(this);
    touchListener_->setSwallowTouches(true);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(touchListener_.get(), this);
    return true;
}

void ScrollView::addChild(Node* child, int localZOrder) {
    // The container itself must go to Node, or it would be added to itself.
    if (!innerContainer_ || child == innerContainer_.get()) {
        Node::addChild(child, localZOrder);
        return;
    }
    innerContainer_->addChild(child, localZOrder);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && innerContainer_ && child->getParent() == innerContainer_.get()) {
        innerContainer_->removeChild(child, cleanup);
        return;
    }
    Node::removeChild(child, cleanup);
}

// Empties the container but leaves it attached, so the view can be filled again.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    innerContainer_->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Before init() there is no container to fit, so only the view's own size is stored.
    if (!innerContainer_)
        return;
    const Size inner = innerContainer_->getContentSize();
    // Passing the container its own size again makes it grow to a larger view; it also resets the
    // scroll position to the top left.
    setInnerContainerSize(inner);
}

// Each axis takes the larger of the request and the view: with a 200x100 view, asking for 150x300
// gives 200x300, and the top is then at y = -200.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    innerContainer_->setContentSize(
        Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // A new container shows its top-left corner, where content is laid out from.
    jumpToTop();
    jumpToLeft();
}

const Size& ScrollView::getInnerContainerSize() const {
    return innerContainer_->getContentSize();
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return innerContainer_->getPosition();
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Size view = getContentSize();
    const Size inner = innerContainer_->getContentSize();
    // The min with 0 keeps the lower bound at or below the upper one, which std::clamp requires. A
    // view 100 high over a container 300 high allows y from -200 (top shown) to 0 (bottom shown).
    const float lowestX = std::min(0.0f, view.width - inner.width);
    const float lowestY = std::min(0.0f, view.height - inner.height);
    return Vec2(std::clamp(position.x, lowestX, 0.0f), std::clamp(position.y, lowestY, 0.0f));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    innerContainer_->setPosition(clampPosition(position));
}

void ScrollView::jumpToTop() {
    const float top = getContentSize().height - innerContainer_->getContentSize().height;
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, top));
}

void ScrollView::jumpToBottom() {
    setInnerContainerPosition(Vec2(getInnerContainerPosition().x, 0));
}

void ScrollView::jumpToLeft() {
    setInnerContainerPosition(Vec2(0, getInnerContainerPosition().y));
}

void ScrollView::jumpToRight() {
    const float right = getContentSize().width - innerContainer_->getContentSize().width;
    setInnerContainerPosition(Vec2(right, getInnerContainerPosition().y));
}

void ScrollView::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (touchListener_)
        touchListener_->setEnabled(enabled);
    // Disabling in mid-drag ends the drag here, so listeners still get SCROLLING_ENDED if the
    // content had moved. Overrides of onTouchCancelled() must accept null arguments.
    if (!enabled && tracking_)
        onTouchCancelled(nullptr, nullptr);
}

void ScrollView::addEventListener(const EventCallback& callback) {
    if (callback)
        listeners_.push_back(callback);
}

void ScrollView::dispatchScrollEvent(EventType type) {
    // A listener may drop the last outside reference to the view; this one keeps it alive until
    // the loop ends.
    RefPtr<ScrollView> keepAlive(this);
    // A listener may add another listener while it runs.
    const std::vector<EventCallback> listeners = listeners_;
    for (const EventCallback& callback : listeners)
        callback(this, type);
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked, so a single touch drives the drag.
    if (!touch || !touchEnabled_ || tracking_)
        return false;
    // A hidden ancestor hides this view too, so the whole parent chain is checked.
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible())
            return false;
    }
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(Vec2::ZERO, getContentSize()).containsPoint(local))
        return false;
    tracking_ = true;
    scrolling_ = false;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || !touch)
        return;
    // Both points are converted to the view's space, so the content follows the finger even if the
    // view is scaled or rotated.
    const Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    Vec2 wanted = getInnerContainerPosition();
    if (direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH)
        wanted.x += delta.x;
    if (direction_ == Direction::VERTICAL || direction_ == Direction::BOTH)
        wanted.y += delta.y;
    const Vec2 next = clampPosition(wanted);
    // No event is sent when nothing moves: at the edge, or along an axis the direction excludes. A
    // plain tap therefore reports no scrolling at all.
    if (next == getInnerContainerPosition())
        return;
    if (!scrolling_) {
        scrolling_ = true;
        dispatchScrollEvent(EventType::SCROLLING_BEGAN);
    }
    innerContainer_->setPosition(next);
    dispatchScrollEvent(EventType::SCROLLING);
}

// Both flags are cleared before the event goes out, so a listener sees isScrolling() as false and
// may disable touch without causing a second end event.
void ScrollView::endScrolling() {
    tracking_ = false;
    if (!scrolling_)
        return;
    scrolling_ = false;
    dispatchScrollEvent(EventType::SCROLLING_ENDED);
}

void ScrollView::onTouchEnded(Touch*, Event*) {
    endScrolling();
}

void ScrollView::onTouchCancelled(Touch*, Event*) {
    endScrolling();
}

}  // namespace engine
