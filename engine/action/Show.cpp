/*
 * Switches visibility on in its update, whatever the progress, and does nothing without a target.
 */
#include "engine/action/Show.h"

#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    return createAutoreleased<Show>();
}

Show* Show::clone() const {
    return Show::create();
}

void Show::update(float) {
    if (target_)
        target_->setVisible(true);
}

}  // namespace engine
