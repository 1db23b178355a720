/*
 * Switches the target's visibility off on update; without a target it does nothing.
 */
#include "engine/action/Hide.h"

#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

Hide* Hide::clone() const {
    return Hide::create();
}

void Hide::update(float) {
    if (target_)
        target_->setVisible(false);
}

}  // namespace engine
