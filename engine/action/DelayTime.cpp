/*
 * Carries nothing but a duration; with no update of its own, it leaves the target alone.
 */
#include "engine/action/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

bool DelayTime::init(float duration) {
    return initWithDuration(duration);
}

DelayTime* DelayTime::clone() const {
    return DelayTime::create(getDuration());
}

}  // namespace engine
