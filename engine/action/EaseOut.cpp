/*
 * Undoes the curve of EaseIn at the same rate: at rate 2, progress 0.25 gives 0.5.
 */
#include "engine/action/EaseOut.h"

#include <cmath>

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

EaseOut* EaseOut::clone() const {
    return EaseOut::create(action_.get(), rate_);
}

double EaseOut::ease(double progress) const {
    return std::pow(progress, 1.0 / rate_);
}

}  // namespace engine
