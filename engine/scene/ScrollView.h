// A window onto a larger inner container that the finger drags. Content goes into the inner
// container; the view reports scrolling as began, step (each move) and ended events.
// Headless it scrolls exactly with the finger, clamped to the container's edges.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class Touch;

class ScrollView : public Node {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType { SCROLLING_BEGAN, SCROLLING, SCROLLING_ENDED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static ScrollView* create();
    bool init() override;

    // The visible window's size; the inner container is never smaller.
    void setContentSize(const Size& size) override;
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    Node* getInnerContainer() const { return innerContainer_.get(); }
    // The container's lower-left corner in the view's coordinates (0 or below on each axis).
    Vec2 getInnerContainerPosition() const;
    // Clamped so that the container always covers the view.
    void setInnerContainerPosition(const Vec2& position);
    // The scroll offset: the same point under the name scroll views often give it.
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    void setContentOffset(const Vec2& offset) { setInnerContainerPosition(offset); }

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // Whether the renderer clips the content to the view's rectangle (on by default).
    void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();

    void addEventListener(const EventCallback& callback);
    bool isScrolling() const { return scrolling_; }

    // Children given to the view go into its inner container, so they scroll.
    using Node::addChild;
    void addChild(Node* child, int localZOrder) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    ScrollView() = default;
    ~ScrollView() override;

private:
    Vec2 clampPosition(const Vec2& position) const;
    void dispatchScrollEvent(EventType type);
    void endScrolling();

    RefPtr<Node> innerContainer_;
    RefPtr<EventListenerTouchOneByOne> touchListener_;
    std::vector<EventCallback> listeners_;
    Direction direction_ = Direction::VERTICAL;
    bool touchEnabled_ = true;
    bool clippingEnabled_ = true;
    bool tracking_ = false;
    bool scrolling_ = false;
};

}  // namespace engine
