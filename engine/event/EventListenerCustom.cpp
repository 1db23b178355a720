/*
 * Builds custom listeners in two steps: the constructor leaves the key empty, and init stores key
 * and call-back only after both have been checked, so a refused init leaves the listener
 * unchanged.
 */
#include "engine/event/EventListenerCustom.h"

#include "engine/base/Log.h"

namespace engine {

EventListenerCustom::EventListenerCustom() : EventListener(Type::CUSTOM, "") {}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName, Callback callback) {
    return createAutoreleased<EventListenerCustom>(eventName, std::move(callback));
}

bool EventListenerCustom::init(const std::string& eventName, Callback callback) {
    if (eventName.empty() || !callback) {
        log("EventListenerCustom: a custom listener needs an event name and a call-back");
        return false;
    }
    setListenerID(eventName);
    callback_ = std::move(callback);
    return true;
}

// Needs a successful init first: calling an empty std::function throws.
void EventListenerCustom::invoke(EventCustom* event) const {
    callback_(event);
}

}  // namespace engine
