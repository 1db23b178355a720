/*
 * Registers event listeners and delivers custom events and touches to them in priority order.
 * Registration goes through addListener into listeners_, and a dispatch walks a snapshot from
 * sortedListeners that holds references, so handlers may add or remove listeners meanwhile;
 * isAskable is checked again before a listener is called. A touch stays in activeTouches_ from its
 * begin to its end, and a listener hears the later phases only if it claimed the touch at the
 * begin. The claims sit in the listeners, so forget, clearTouches and the end of dispatchTouch
 * have to clear them.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventListener.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/EventTouch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {

// Above zero, so these listeners run after the scene-graph ones, which sortedListeners places
// between negative and non-negative priorities.
constexpr int kCustomListenerPriority = 1;

// Rank of every node in the running scene in draw order (later drawn = higher), with its
// global z. The listeners of nodes drawn later are asked first.
struct DrawRank {
    float globalZ = 0;
    uint64_t order = 0;
};

// Numbers the tree as it is drawn: children with a negative local z, then the node, then the rest.
// It relies on the negative ones coming first in the list. For a node with children at -1 and 0,
// the child at -1 gets 1, the node 2 and the child at 0 gets 3.
void rankInDrawOrder(Node* node, std::unordered_map<const Node*, DrawRank>& ranks, uint64_t& next) {
    const auto& children = node->getChildrenInDrawOrder();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        rankInDrawOrder(children[i], ranks, next);
    }
    ranks[node] = {node->getGlobalZOrder(), next++};
    for (; i < children.size(); ++i)
        rankInDrawOrder(children[i], ranks, next);
}

std::unordered_map<const Node*, DrawRank> rankRunningScene() {
    std::unordered_map<const Node*, DrawRank> ranks;
    // Starts at 1 because order 0, as in a default DrawRank, stands for a node without a rank.
    uint64_t next = 1;
    Scene* running = Director::getInstance()->getRunningScene();
    // During a transition both scenes are ranked, the incoming one later and so higher at equal
    // global z. The transition itself follows, and a node reached twice keeps the rank of the
    // second visit.
    if (auto* transition = dynamic_cast<TransitionScene*>(running)) {
        if (transition->getOutScene())
            rankInDrawOrder(transition->getOutScene(), ranks, next);
        if (transition->getInScene())
            rankInDrawOrder(transition->getInScene(), ranks, next);
    }
    if (running)
        rankInDrawOrder(running, ranks, next);
    return ranks;
}

bool isAskable(const EventListener& listener) {
    return listener.isRegistered() && listener.isEnabled() && !listener.isPaused();
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// ---- registration --------------------------------------------------------------------------

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a scene-graph listener needs a listener and a node");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered; ignored");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (!listener) {
        log("EventDispatcher: null listener ignored");
        return;
    }
    if (listener->registered_) {
        log("EventDispatcher: the listener is already registered; ignored");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    addListener(listener);
}

void EventDispatcher::addListener(EventListener* listener) {
    if (!listener->checkAvailable()) {
        log("EventDispatcher: the listener \"%s\" has no call-back; ignored",
            listener->getListenerID().c_str());
        // Both callers set node_ or the priority before the check, so a refused listener must not
        // go on pointing at the node.
        listener->node_ = nullptr;
        return;
    }
    listener->registered_ = true;
    // The counter only grows, so it settles ties between equal priorities by age, and a listener
    // removed and added again goes behind its equals.
    listener->registrationOrder_ = nextRegistrationOrder_++;
    listeners_.emplace_back(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener)
        return nullptr;
    addEventListenerWithFixedPriority(listener, kCustomListenerPriority);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end())
        return;
    // A dispatch under way holds its own reference, so the listener outlives its running handler.
    RefPtr<EventListener> keep = *found;
    // keep must be taken before the erase, which drops the reference held by listeners_ and could
    // otherwise destroy the listener before forget uses it.
    listeners_.erase(found);
    forget(*keep);
}

void EventDispatcher::forget(EventListener& listener) {
    listener.registered_ = false;
    listener.node_ = nullptr;
    // Added again, it must not hear the rest of a touch it claimed before.
    if (listener.getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
        static_cast<EventListenerTouchOneByOne&>(listener).claimedTouches_.clear();
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    // Collected first because removeEventListener erases from listeners_, which would invalidate a
    // loop running over it.
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& listener : listeners_) {
        if (listener->getType() == EventListener::Type::CUSTOM && listener->getListenerID() == eventName) {
            matching.push_back(listener);
        }
    }
    for (const auto& listener : matching)
        removeEventListener(listener.get());
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node)
        return;
    std::vector<RefPtr<EventListener>> matching;
    for (const auto& listener : listeners_) {
        if (listener->node_ == node)
            matching.push_back(listener);
    }
    for (const auto& listener : matching)
        removeEventListener(listener.get());
    if (!recursive)
        return;
    // A copy with references, so the children stay alive and the loop stays valid even if
    // releasing a listener changes the child list.
    const std::vector<RefPtr<Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (const auto& child : children)
        removeEventListenersForTarget(child.get(), true);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<RefPtr<EventListener>> all;
    all.swap(listeners_);
    for (const auto& listener : all)
        forget(*listener);
}

// Disabled and paused listeners count too, since only the ID is compared.
bool EventDispatcher::hasEventListener(const std::string& listenerID) const {
    return std::any_of(listeners_.begin(), listeners_.end(),
                       [&](const auto& listener) { return listener->getListenerID() == listenerID; });
}

// ---- ordering ------------------------------------------------------------------------------

std::vector<RefPtr<EventListener>> EventDispatcher::sortedListeners(const std::string& listenerID) const {
    // Fixed priorities below 0 go before the scene graph, 0 and above after it: priorities -5 and
    // 3 with one node listener run as -5, node, 3.
    std::vector<RefPtr<EventListener>> before;
    std::vector<RefPtr<EventListener>> sceneGraph;
    std::vector<RefPtr<EventListener>> after;
    for (const auto& listener : listeners_) {
        if (listener->getListenerID() != listenerID || !isAskable(*listener))
            continue;
        if (listener->node_) {
            sceneGraph.push_back(listener);
        } else if (listener->fixedPriority_ < 0) {
            before.push_back(listener);
        } else {
            after.push_back(listener);
        }
    }
    const auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        if (a->fixedPriority_ != b->fixedPriority_)
            return a->fixedPriority_ < b->fixedPriority_;
        return a->registrationOrder_ < b->registrationOrder_;
    };
    std::sort(before.begin(), before.end(), byPriority);
    std::sort(after.begin(), after.end(), byPriority);
    if (!sceneGraph.empty()) {
        const auto ranks = rankRunningScene();
        const auto rankOf = [&ranks](const Node* node) {
            const auto found = ranks.find(node);
            return found == ranks.end() ? DrawRank{} : found->second;
        };
        // Front-most first; nodes outside the running scene last, by registration.
        std::sort(sceneGraph.begin(), sceneGraph.end(), [&](const auto& a, const auto& b) {
            const DrawRank rankA = rankOf(a->node_);
            const DrawRank rankB = rankOf(b->node_);
            if (rankA.globalZ != rankB.globalZ)
                return rankA.globalZ > rankB.globalZ;
            if (rankA.order != rankB.order)
                return rankA.order > rankB.order;
            return a->registrationOrder_ < b->registrationOrder_;
        });
    }
    std::vector<RefPtr<EventListener>> sorted;
    sorted.reserve(before.size() + sceneGraph.size() + after.size());
    for (auto* part : {&before, &sceneGraph, &after}) {
        sorted.insert(sorted.end(), part->begin(), part->end());
    }
    return sorted;
}

// ---- custom events -------------------------------------------------------------------------

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    // Listeners added by a handler are not in this snapshot and hear this event name only from the
    // next dispatch on.
    for (const auto& listener : sortedListeners(eventName)) {
        // Earlier handlers may have removed, disabled or paused this one.
        if (!isAskable(*listener) || listener->getType() != EventListener::Type::CUSTOM)
            continue;
        // Keeps the node alive through the call, since the handler may remove the listener or let
        // go of the node that the event names as its target.
        RefPtr<Node> keep(listener->node_);
        event.setCurrentTarget(listener->node_);
        static_cast<EventListenerCustom*>(listener.get())->invoke(&event);
        if (event.isStopped())
            break;
    }
}

// ---- touches -------------------------------------------------------------------------------

void EventDispatcher::setTouchDispatchEnabled(bool enabled) {
    touchDispatchEnabled_ = enabled;
}

// No cancel is sent: later moves and ends of these touches find no entry and are ignored by
// dispatchTouch.
void EventDispatcher::clearTouches() {
    activeTouches_.clear();
    for (const auto& listener : listeners_) {
        if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE) {
            static_cast<EventListenerTouchOneByOne*>(listener.get())->claimedTouches_.clear();
        }
    }
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int touchID, const Vec2& worldPoint) {
    const auto found = activeTouches_.find(touchID);
    RefPtr<Touch> touch = found == activeTouches_.end() ? nullptr : found->second;
    const bool ending = phase == TouchPhase::ENDED || phase == TouchPhase::CANCELLED;

    if (phase == TouchPhase::BEGAN) {
        // A begin with an ID still active first cancels the old touch at its last point, so its
        // claimants get an end. The nested call erases the map entry, so found must not be used
        // after it.
        if (touch)
            dispatchTouch(TouchPhase::CANCELLED, touchID, touch->getLocation());
        touch = new Touch();
        touch->release();  // the RefPtr holds the only reference
        touch->setTouchInfo(touchID, worldPoint);
        activeTouches_[touchID] = touch;
    } else {
        if (!touch)
            return;  // moves of a mouse that is not pressed, ends of forgotten touches
        touch->moveTo(worldPoint);
    }

    // With dispatch off a begin is still recorded but nobody can claim it, so turning dispatch on
    // in mid-touch brings listeners nothing from that touch.
    if (touchDispatchEnabled_) {
        dispatchTouchPhase(phase, touch.get());
    } else if (ending) {
        // A touch claimed before dispatch was turned off still ends for its claimants, as a
        // cancel: nothing it started is carried out while a transition runs.
        dispatchTouchPhase(TouchPhase::CANCELLED, touch.get());
    }

    if (ending) {
        // dispatchTouchPhase skips disabled and paused listeners and may stop early, so claims are
        // dropped from all touch listeners here. A leftover one would pass moves of the next touch
        // with this ID to a listener that never accepted it.
        activeTouches_.erase(touchID);
        for (const auto& listener : listeners_) {
            if (listener->getType() != EventListener::Type::TOUCH_ONE_BY_ONE)
                continue;
            std::erase(static_cast<EventListenerTouchOneByOne*>(listener.get())->claimedTouches_, touchID);
        }
    }
}

void EventDispatcher::dispatchTouchPhase(TouchPhase phase, Touch* touch) {
    EventTouch event(phase);
    const int touchID = touch->getID();
    for (const auto& entry : sortedListeners(EventListenerTouchOneByOne::LISTENER_ID)) {
        if (!isAskable(*entry))
            continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(entry.get());
        RefPtr<Node> keep(listener->node_);
        event.setCurrentTarget(listener->node_);
        bool handled = false;
        if (phase == TouchPhase::BEGAN) {
            handled = listener->onTouchBegan && listener->onTouchBegan(touch, &event);
            // If onTouchBegan removed its own listener, forget has already cleared the claims; one
            // added now would still be there when the listener is registered again.
            if (handled && listener->isRegistered())
                listener->claimedTouches_.push_back(touchID);
        } else if (listener->hasClaimed(touchID)) {
            handled = true;
            // Dropped before the handler runs, so a dispatch started inside it no longer finds the
            // touch claimed.
            if (phase != TouchPhase::MOVED)
                std::erase(listener->claimedTouches_, touchID);
            const auto& handler = phase == TouchPhase::MOVED   ? listener->onTouchMoved
                                  : phase == TouchPhase::ENDED ? listener->onTouchEnded
                                                               : listener->onTouchCancelled;
            if (handler)
                handler(touch, &event);
        }
        // On a begin this keeps the listeners behind from claiming the touch, so they miss its
        // later phases too. Swallowing needs handled: a swallowing listener that refuses the begin
        // lets it pass.
        if ((handled && listener->isSwallowTouches()) || event.isStopped())
            break;
    }
}

}  // namespace engine
