/*
 * Pausing is read live from the bound node; without a node a listener never counts as paused.
 */
#include "engine/event/EventListener.h"

#include "engine/scene/Node.h"

namespace engine {

bool EventListener::isPaused() const {
    return node_ && node_->isPaused();
}

}  // namespace engine
