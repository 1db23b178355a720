/*
 * Steps the running actions of nodes that are not paused, while letting a step add or remove
 * actions. Each node with actions has an Element, found through byTarget_, and running_ leads from
 * an action to its Element. Removal only empties a slot; compact() erases empty slots and elements
 * once neither update() nor a Batch is under way, so indexes and Element pointers hold until then.
 * An action removed during its own step is stopped by update() after that step returns.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::Element {
    struct Slot {
        RefPtr<Action> action;  // null once removed during an update
        // Set for an action added during an update, which must not be stepped until the next one.
        bool startsNextFrame = false;
    };

    // Keeps the node alive while it has an Element.
    RefPtr<Node> target;
    std::vector<Slot> actions;

    bool hasActions() const {
        return std::any_of(actions.begin(), actions.end(), [](const Slot& slot) { return slot.action; });
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

// Answers null for a node without an Element. One whose slots are all empty can still be found
// until compact() runs.
ActionManager::Element* ActionManager::findElement(const Node* target) const {
    const auto found = byTarget_.find(target);
    return found == byTarget_.end() ? nullptr : found->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager: an action needs both an action and a target");
        return;
    }
    // An action holds a single target and state, so a second start would upset the run under way;
    // that run is left as it is.
    if (running_.count(action)) {
        log("ActionManager: the action is already running; run a clone of it instead");
        return;
    }
    Element* element = findElement(target);
    if (!element) {
        auto created = std::make_unique<Element>();
        created->target = target;
        // The Element lives on the heap, so this pointer stays good when elements_ grows.
        element = created.get();
        elements_.push_back(std::move(created));
        byTarget_[target] = element;
    }
    element->actions.push_back({RefPtr<Action>(action), updating_});
    running_[action] = element;
    // Comes last, so that the action is already listed as running if its start calls back here.
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element& element, std::size_t index) {
    // This reference keeps the action alive after its slot is emptied, until stop() has returned.
    RefPtr<Action> action = element.actions[index].action;
    if (!action)
        return;
    running_.erase(action.get());
    // Slots are only emptied here; compact() closes the gaps once no walk is under way.
    element.actions[index].action = nullptr;
    if (action.get() == currentAction_) {
        currentActionRemoved_ = true;
    } else {
        action->stop();
    }
}

void ActionManager::removeAllActions() {
    const Batch batch(*this);
    // The sizes are read again each round, so actions that a stop() adds further along are removed
    // too.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element& element = *elements_[i];
        for (std::size_t j = 0; j < element.actions.size(); ++j)
            removeActionAt(element, j);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    const Batch batch(*this);
    Element* element = findElement(target);
    if (!element)
        return;
    // Held so that stopping an action cannot free the node while we walk its list.
    RefPtr<Node> keep(target);
    for (std::size_t j = 0; j < element->actions.size(); ++j)
        removeActionAt(*element, j);
}

void ActionManager::removeAction(Action* action) {
    const Batch batch(*this);
    const auto found = running_.find(action);
    if (found == running_.end())
        return;
    Element& element = *found->second;
    for (std::size_t j = 0; j < element.actions.size(); ++j) {
        if (element.actions[j].action == action) {
            removeActionAt(element, j);
            return;
        }
    }
}

// Removes only the first match, in the order of adding.
void ActionManager::removeActionByTag(int tag, Node* target) {
    const Batch batch(*this);
    Element* element = findElement(target);
    if (!element)
        return;
    for (std::size_t j = 0; j < element->actions.size(); ++j) {
        const auto& action = element->actions[j].action;
        if (action && action->getTag() == tag) {
            removeActionAt(*element, j);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    const Batch batch(*this);
    Element* element = findElement(target);
    if (!element)
        return;
    RefPtr<Node> keep(target);
    for (std::size_t j = 0; j < element->actions.size(); ++j) {
        // Refers into the slot list, so it is not used after the removal, which empties the slot
        // and may run code that adds more.
        const auto& action = element->actions[j].action;
        if (action && action->getTag() == tag)
            removeActionAt(*element, j);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = findElement(target);
    if (!element)
        return nullptr;
    for (const auto& slot : element->actions) {
        if (slot.action && slot.action->getTag() == tag)
            return slot.action.get();
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = findElement(target);
    if (!element)
        return 0;
    return static_cast<std::size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                                  [](const auto& slot) { return slot.action; }));
}

// Turns false as soon as an action is removed, even while its step is still running;
// FiniteTimeAction::isInterrupted() relies on that to cut the step short.
bool ActionManager::isRunning(const Action* action) const {
    return running_.count(action) > 0;
}

void ActionManager::update(float dt) {
    if (updating_) {
        log("ActionManager: update called from inside an action; ignored");
        return;
    }
    updating_ = true;
    // Indexes, not iterators: steps may add nodes and actions while we walk. Nothing is erased
    // until the walk is over, so elements and slots keep their places.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        Element* element = elements_[i].get();
        for (std::size_t j = 0; j < element->actions.size(); ++j) {
            // Asked before each action, so one that pauses its own node holds back the node's
            // remaining actions in this frame.
            if (element->target->isPaused())
                break;
            const auto& slot = element->actions[j];
            if (!slot.action || slot.startsNextFrame)
                continue;
            // The step may grow the slot list and leave `slot` dangling, so only this reference
            // and the index are used from here on.
            RefPtr<Action> action = slot.action;
            currentAction_ = action.get();
            currentActionRemoved_ = false;
            action->step(dt);
            currentAction_ = nullptr;
            // A removed action has already left its slot and running_, so only its stop is left to
            // do. A finished one goes through removeActionAt(), which stops it because
            // currentAction_ is null again.
            if (currentActionRemoved_) {
                action->stop();
            } else if (action->isDone()) {
                removeActionAt(*element, j);
            }
        }
    }
    updating_ = false;
    for (auto& element : elements_) {
        for (auto& slot : element->actions)
            slot.startsNextFrame = false;
    }
    // Inside a Batch the clean-up is left to the Batch's end, since a caller may still be walking
    // the lists.
    if (batchDepth_ == 0)
        compact();
}

ActionManager::Batch::Batch(ActionManager& manager) : manager_(manager) {
    ++manager_.batchDepth_;
}

ActionManager::Batch::~Batch() {
    // Batches nest when a stop() removes further actions; only the outermost one cleans up, and
    // during an update that is left to update().
    if (--manager_.batchDepth_ == 0 && !manager_.updating_)
        manager_.compact();
}

void ActionManager::compact() {
    for (auto& element : elements_) {
        std::erase_if(element->actions, [](const auto& slot) { return !slot.action; });
    }
    // Moved out first: releasing a target may free the node, whose destructor calls back here.
    std::vector<std::unique_ptr<Element>> finished;
    for (auto& element : elements_) {
        if (!element->hasActions())
            finished.push_back(std::move(element));
    }
    if (finished.empty())
        return;
    // Moving elements out left null pointers behind, which a nested call must not meet.
    std::erase_if(elements_, [](const auto& element) { return !element; });
    // The lists and the map must agree before any target is released, so that a node's destructor
    // calling back finds no trace of its Element.
    for (const auto& element : finished)
        byTarget_.erase(element->target.get());
    finished.clear();
}

}  // namespace engine
