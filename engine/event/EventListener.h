// The base of every listener: its kind, the key it listens for, whether it is enabled, and the
// registration the dispatcher keeps in it (the node of a scene-graph priority, or a fixed one).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class EventDispatcher;
class Node;

class EventListener : public Ref {
public:
    enum class Type { TOUCH_ONE_BY_ONE, CUSTOM };

    Type getType() const { return type_; }
    // Touch listeners share one key; a custom listener's key is its event name.
    const std::string& getListenerID() const { return listenerID_; }

    // A disabled listener stays registered and is skipped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Rests while its node is paused (as every node is while it is not running).
    bool isPaused() const;
    bool isRegistered() const { return registered_; }
    // The node of a scene-graph priority; null for a fixed priority.
    Node* getSceneGraphPriority() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }

    // False when it lacks the call-back it needs; such a listener is refused at registration.
    virtual bool checkAvailable() const = 0;

protected:
    EventListener(Type type, std::string listenerID) : type_(type), listenerID_(std::move(listenerID)) {}
    void setListenerID(std::string listenerID) { listenerID_ = std::move(listenerID); }

private:
    friend class EventDispatcher;

    Type type_;
    std::string listenerID_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    uint64_t registrationOrder_ = 0;
};

}  // namespace engine
