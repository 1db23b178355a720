/*
 * Bends progress with a power: at rate 2, half the time gives a quarter of the way.
 */
#include "engine/action/EaseIn.h"

#include <cmath>

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

EaseIn* EaseIn::clone() const {
    return EaseIn::create(action_.get(), rate_);
}

double EaseIn::ease(double progress) const {
    return std::pow(progress, rate_);
}

}  // namespace engine
