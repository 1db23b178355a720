/*
 * Blends between the opacity read in startWithTarget and the one given to init, so the same action
 * can start again from another opacity.
 */
#include "engine/action/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    toOpacity_ = opacity;
    return initWithDuration(duration);
}

FadeTo* FadeTo::clone() const {
    return FadeTo::create(getDuration(), toOpacity_);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        fromOpacity_ = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (!target_)
        return;
    // The blend is done in float and rounded, as a plain cast would cut it off: 0 to 255 at 0.5 is
    // 127.5 and becomes 128.
    const float opacity =
        std::lerp(static_cast<float>(fromOpacity_), static_cast<float>(toOpacity_), progress);
    target_->setOpacity(static_cast<uint8_t>(std::lround(opacity)));
}

}  // namespace engine
