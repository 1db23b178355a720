// Receives the custom events of one name.
#pragma once

#include <functional>
#include <string>

#include "engine/event/EventListener.h"

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
public:
    using Callback = std::function<void(EventCustom*)>;

    // Null when the name is empty or there is no call-back.
    static EventListenerCustom* create(const std::string& eventName, Callback callback);
    bool init(const std::string& eventName, Callback callback);

    const std::string& getEventName() const { return getListenerID(); }
    bool checkAvailable() const override { return static_cast<bool>(callback_); }
    void invoke(EventCustom* event) const;

    EventListenerCustom();

private:
    Callback callback_;
};

}  // namespace engine
