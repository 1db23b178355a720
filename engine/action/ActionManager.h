// Runs the actions of every node: owned by the director and stepped by its scheduler once per
// frame. A node with actions is retained until they end, so it stays alive through its own
// action call-backs; actions and nodes may be added, stopped or removed from inside any step.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target`; it is first stepped in the next update, and only while the
    // target is not paused (the node's own state, which its schedules and listeners read too).
    // An action that is already running (on any node) is refused with a log line.
    void addAction(Action* action, Node* target);

    // Removal stops the action (Action::stop) before letting it go; an action removed from
    // inside its own step is stopped once that step has returned.
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);

    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    bool isRunning(const Action* action) const;

    void update(float dt);

private:
    struct Element;

    // Removals nest (stopping an action may stop others); gaps are closed when the outermost
    // one ends, so no walk over the lists ever sees them shift.
    class Batch {
    public:
        explicit Batch(ActionManager& manager);
        ~Batch();

    private:
        ActionManager& manager_;
    };

    Element* findElement(const Node* target) const;
    void removeActionAt(Element& element, std::size_t index);
    void compact();

    // In arrival order, so that a frame steps nodes and actions deterministically.
    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::unordered_map<const Action*, Element*> running_;
    bool updating_ = false;
    int batchDepth_ = 0;
    Action* currentAction_ = nullptr;
    bool currentActionRemoved_ = false;
};

}  // namespace engine
