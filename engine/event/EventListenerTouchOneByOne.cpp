/*
 * Creates touch listeners under their shared key and answers claims by a linear search of the
 * claimed ids, which this code reads but does not change.
 */
#include "engine/event/EventListenerTouchOneByOne.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne::EventListenerTouchOneByOne()
    : EventListener(Type::TOUCH_ONE_BY_ONE, LISTENER_ID) {}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchID) const {
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touchID) != claimedTouches_.end();
}

}  // namespace engine
