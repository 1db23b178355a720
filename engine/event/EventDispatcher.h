// Delivers touches and custom events to listeners. Scene-graph listeners are ordered front-most
// first (higher global z, then the reverse of draw order: a node's children of z >= 0 before the
// node, those of z < 0 after it); fixed-priority listeners with a priority below 0 come before
// them, the others after, lower priorities first. Listeners rest while their node is not running.
// Listeners and nodes may be added and removed from inside any handler: the dispatch walks a
// snapshot and keeps each listener and its node alive while they are called. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/Touch.h"

namespace engine {

class EventListener;
class EventListenerCustom;
class EventCustom;
class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The dispatcher retains the listener. A listener already registered, without its
    // call-back, or given no node, is refused with a log line. A removed listener loses its
    // claims on touches that are down.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    // A fixed-priority (priority 1) custom listener; null when the name or call-back is missing.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeCustomEventListeners(const std::string& eventName);
    // Every listener bound to the node, and with `recursive` those of its whole subtree.
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    bool hasEventListener(const std::string& listenerID) const;

    // Synchronous: every listener of the name has been called when this returns. `userData`
    // needs to live only until then. Listeners may dispatch again from inside.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    // What the window and the test harness call. A touch that is not down ignores moves and
    // ends; a second began for a touch still down cancels the first.
    void dispatchTouch(TouchPhase phase, int touchID, const Vec2& worldPoint);

    // Touches are ignored while disabled (transitions), except that claimants of a touch that
    // ends then hear a cancel; custom events are always delivered.
    void setTouchDispatchEnabled(bool enabled);
    bool isTouchDispatchEnabled() const { return touchDispatchEnabled_; }
    // Touches that are down now.
    std::size_t getActiveTouchCount() const { return activeTouches_.size(); }
    // Forgets every touch that is down without telling anyone (tests, resets).
    void clearTouches();

private:
    void addListener(EventListener* listener);
    // Unregisters it and drops its claims on touches.
    static void forget(EventListener& listener);
    // Registered, enabled, not paused listeners of the ID in the order they are asked.
    std::vector<RefPtr<EventListener>> sortedListeners(const std::string& listenerID) const;
    void dispatchTouchPhase(TouchPhase phase, Touch* touch);

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, RefPtr<Touch>> activeTouches_;
    uint64_t nextRegistrationOrder_ = 0;
    bool touchDispatchEnabled_ = true;
};

}  // namespace engine
