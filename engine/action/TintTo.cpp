/*
 * Blends each channel between the colour read at the start and the stored goal, going back to
 * these two on each update, so rounding in one step does not carry into the next.
 */
#include "engine/action/TintTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {
uint8_t mixChannel(uint8_t from, uint8_t to, float progress) {
    // From 0 to 255, progress 0.5 gives 127.5, which rounds to 128. With progress within 0..1 the
    // blend lies between two byte values, so the cast fits.
    return static_cast<uint8_t>(
        std::lround(std::lerp(static_cast<float>(from), static_cast<float>(to), progress)));
}
}  // namespace

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return create(duration, Color3B(red, green, blue));
}

bool TintTo::init(float duration, const Color3B& color) {
    to_ = color;
    return initWithDuration(duration);
}

TintTo* TintTo::clone() const {
    return TintTo::create(getDuration(), to_);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target)
        from_ = target->getColor();
}

void TintTo::update(float progress) {
    if (!target_)
        return;
    target_->setColor(Color3B(mixChannel(from_.r, to_.r, progress), mixChannel(from_.g, to_.g, progress),
                              mixChannel(from_.b, to_.b, progress)));
}

}  // namespace engine
