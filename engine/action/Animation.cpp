/*
 * Builds, copies and measures the frame list and timing of an animation. init goes through
 * addSpriteFrame and setDelayPerUnit, so the values given at creation meet the same limits as
 * later ones: negative or NaN delays become 0, and a sum of delays never runs backwards.
 */
#include "engine/action/Animation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation::Animation() = default;
Animation::~Animation() = default;

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    return createAutoreleased<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned int loops) {
    for (SpriteFrame* frame : frames)
        addSpriteFrame(frame);
    setDelayPerUnit(delayPerUnit);
    loops_ = loops;
    return true;
}

Animation* Animation::clone() const {
    Animation* copy = Animation::create();
    // The list is copied but its sprite frames are shared, so frames added to one animation later
    // do not appear in the other.
    copy->frames_ = frames_;
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    if (!frame) {
        log("Animation: a missing sprite frame is left out");
        return;
    }
    // NaN needs its own test, since comparing it with 0 is false and would let it through.
    frames_.push_back(
        {RefPtr<SpriteFrame>(frame), (std::isnan(delayUnits) || delayUnits < 0) ? 0.0f : delayUnits});
}

void Animation::setDelayPerUnit(float seconds) {
    delayPerUnit_ = (std::isnan(seconds) || seconds < 0) ? 0.0f : seconds;
}

float Animation::getTotalDelayUnits() const {
    float units = 0;
    for (const Frame& frame : frames_)
        units += frame.delayUnits;
    return units;
}

// Four units at 0.25 s make 1 s, whatever the loop count.
double Animation::getDuration() const {
    return static_cast<double>(getTotalDelayUnits()) * delayPerUnit_;
}

}  // namespace engine
