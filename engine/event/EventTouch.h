// The event that accompanies a touch: which phase of the touch is being dispatched.
#pragma once

#include "engine/event/Event.h"
#include "engine/event/Touch.h"

namespace engine {

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase phase) : Event(Type::TOUCH), phase_(phase) {}
    TouchPhase getPhase() const { return phase_; }

private:
    TouchPhase phase_;
};

}  // namespace engine
