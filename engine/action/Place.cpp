/*
 * Sets the target's position in its update, whatever the progress; without a target the update
 * does nothing.
 */
#include "engine/action/Place.h"

#include "engine/scene/Node.h"

namespace engine {

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

Place* Place::clone() const {
    return Place::create(position_);
}

void Place::update(float) {
    if (target_)
        target_->setPosition(position_);
}

}  // namespace engine
