// Receives touches one at a time. onTouchBegan answers whether the listener claims the touch;
// only claimants hear its moves, end or cancel. A claim by a swallowing listener keeps the touch
// from every listener behind it. There is no hit test: the handlers decide.
#pragma once

#include <functional>
#include <vector>

#include "engine/event/EventListener.h"

namespace engine {

class Event;
class Touch;

class EventListenerTouchOneByOne : public EventListener {
public:
    static constexpr const char* LISTENER_ID = "__touch_one_by_one";

    static EventListenerTouchOneByOne* create();
    // A listener whose four handlers call the handler's onTouchBegan, onTouchMoved, onTouchEnded
    // and onTouchCancelled members (so that subclasses of the handler can override them).
    template <class Handler>
    static EventListenerTouchOneByOne* createForHandler(Handler* handler) {
        EventListenerTouchOneByOne* listener = create();
        listener->onTouchBegan = [handler](Touch* touch, Event* event) {
            return handler->onTouchBegan(touch, event);
        };
        listener->onTouchMoved = [handler](Touch* touch, Event* event) {
            handler->onTouchMoved(touch, event);
        };
        listener->onTouchEnded = [handler](Touch* touch, Event* event) {
            handler->onTouchEnded(touch, event);
        };
        listener->onTouchCancelled = [handler](Touch* touch, Event* event) {
            handler->onTouchCancelled(touch, event);
        };
        return listener;
    }
    bool init() { return true; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }

    bool checkAvailable() const override { return static_cast<bool>(onTouchBegan); }

    // The touches this listener claimed and has not yet heard end.
    bool hasClaimed(int touchID) const;

    EventListenerTouchOneByOne();

private:
    friend class EventDispatcher;

    bool swallowTouches_ = false;
    std::vector<int> claimedTouches_;
};

}  // namespace engine
