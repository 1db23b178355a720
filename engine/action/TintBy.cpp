/*
 * Reads the node's colour when the tint starts and works out each update from that stored colour
 * and the signed deltas, not from the last colour written, so rounding does not add up over the
 * steps.
 */
#include "engine/action/TintBy.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t shiftChannel(uint8_t from, int16_t delta, float progress) {
    // Held in a long because the sum can leave the range of uint8_t: 200 with a delta of 100 gives
    // 250 at progress 0.5, but 300 at progress 1, which the clamp brings to 255.
    const long value = std::lround(static_cast<float>(from) + static_cast<float>(delta) * progress);
    return static_cast<uint8_t>(std::clamp(value, 0L, 255L));
}
}  // namespace

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    deltaRed_ = deltaRed;
    deltaGreen_ = deltaGreen;
    deltaBlue_ = deltaBlue;
    return initWithDuration(duration);
}

TintBy* TintBy::clone() const {
    return TintBy::create(getDuration(), deltaRed_, deltaGreen_, deltaBlue_);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        from_ = target->getColor();
}

void TintBy::update(float progress) {
    if (!target_)
        return;
    target_->setColor(Color3B(shiftChannel(from_.r, deltaRed_, progress),
                              shiftChannel(from_.g, deltaGreen_, progress),
                              shiftChannel(from_.b, deltaBlue_, progress)));
}

}  // namespace engine
