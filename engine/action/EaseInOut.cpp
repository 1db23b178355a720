/*
 * Joins two mirrored power curves that meet at 0.5: at rate 2, progress 0.25 gives 0.125 and 0.75
 * gives 0.875.
 */
#include "engine/action/EaseInOut.h"

#include <cmath>

namespace engine {

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}

EaseInOut* EaseInOut::clone() const {
    return EaseInOut::create(action_.get(), rate_);
}

double EaseInOut::ease(double progress) const {
    if (progress < 0.5)
        return 0.5 * std::pow(2.0 * progress, rate_);
    return 1.0 - 0.5 * std::pow(2.0 - 2.0 * progress, rate_);
}

}  // namespace engine
