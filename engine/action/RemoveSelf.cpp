/*
 * Detaches the target from its parent in its update and passes on the cleanup choice, which clones
 * carry along; without a target nothing happens.
 */
#include "engine/action/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(cleanup_);
}

void RemoveSelf::update(float) {
    if (target_)
        target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
