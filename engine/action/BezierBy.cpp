/*
 * Moves a node along a curve by evaluating x and y separately as offsets from the start position.
 * startWithTarget records that position and the offsets to run, and update turns progress into a
 * point that goes out through position_.
 */
#include "engine/action/BezierBy.h"

#include "engine/scene/Node.h"

namespace engine {

namespace {
// The cubic from 0 through the two control points to the end.
float cubic(float control1, float control2, float end, float t) {
    // The start point is 0, so its term drops out. Controls 10 and 20 with end 30 give 3.75 + 7.5
    // + 3.75 = 15 at t = 0.5.
    const float u = 1.0f - t;
    return 3.0f * u * u * t * control1 + 3.0f * u * t * t * control2 + t * t * t * end;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

BezierBy* BezierBy::clone() const {
    return BezierBy::create(getDuration(), config_);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Works on a copy, so config_ keeps the values as given for clone and for another start.
    relative_ = config_;
    if (!target)
        return;
    start_ = target->getPosition();
    position_.begin(start_);
}

void BezierBy::update(float progress) {
    if (!target_)
        return;
    // The end is written without the cubic, so its rounding cannot shift the final position.
    if (progress >= 1.0f) {
        position_.write(*target_, start_ + relative_.endPosition);
        return;
    }
    const BezierConfig& c = relative_;
    const Vec2 offset(cubic(c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, progress),
                      cubic(c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, progress));
    position_.write(*target_, start_ + offset);
}

}  // namespace engine
