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
