/*
 * A FadeTo with its end fixed at 0, so a clone needs only the duration.
 */
#include "engine/action/FadeOut.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

bool FadeOut::init(float duration) {
    return FadeTo::init(duration, 0);
}

FadeOut* FadeOut::clone() const {
    return FadeOut::create(getDuration());
}

}  // namespace engine
