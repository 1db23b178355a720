/*
 * Plays a copy of an animation on a sprite by turning elapsed seconds into a frame index. init
 * adds up the frame start times once; advance then moves a clock within the current loop, wraps it
 * at each loop end and passes the index found for it to showFrame. startWithTarget has to come
 * first, since it finds the sprite and resets the clock and the loop count that advance works on.
 */
#include "engine/action/Animate.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

Animate::Animate() = default;
Animate::~Animate() = default;

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        log("Animate: no animation");
        return false;
    }
    // A copy: changing the animation later does not change a running one.
    animation_ = animation->clone();
    // Frames of 1, 2 and 1 units at 0.5 s a unit start at 0, 0.5 and 1.5 s and make a loop of 2 s.
    double start = 0;
    for (const Animation::Frame& frame : animation_->getFrames()) {
        frameStarts_.push_back(start);
        start += static_cast<double>(frame.delayUnits) * animation_->getDelayPerUnit();
    }
    loopDuration_ = start;
    duration_ = loopDuration_ * animation_->getLoops();
    return true;
}

Animate* Animate::clone() const {
    return Animate::create(animation_.get());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (target && !sprite_)
        log("Animate: the target is not a sprite; nothing is shown");
    originalFrame_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    loopsDone_ = 0;
    loopTime_ = 0;
    frameShown_ = false;
    if (animation_->getLoops() > 0 && !frameStarts_.empty())
        showFrame(frameIndexAt(0));
}

void Animate::stop() {
    // Must run before the sprite and the saved frame are cleared below. A second stop finds no
    // sprite and restores nothing.
    if (sprite_ && animation_->getRestoreOriginalFrame() && originalFrame_)
        sprite_->setSpriteFrame(originalFrame_.get());
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

// Returns the seconds left unused: 0 while running, or what remains past the last loop.
double Animate::advance(double seconds) {
    if (isDone())
        return seconds;
    if (!target_)
        return 0;
    elapsed_ += seconds;
    loopTime_ += seconds;
    const unsigned int loops = animation_->getLoops();
    if (loops == 0 || frameStarts_.empty()) {
        markDone();
        return loopTime_;
    }
    // With three loops of 2 s, one step of 5 s wraps twice and shows the frame at 1 s; a step of
    // 6.5 s ends the action and returns 0.5.
    while (loopTime_ + TIME_TOLERANCE >= loopDuration_) {
        if (loopsDone_ + 1 >= loops) {
            markDone();
            showFrame(frameStarts_.size() - 1);
            return loopTime_ - loopDuration_;
        }
        loopTime_ -= loopDuration_;
        ++loopsDone_;
    }
    showFrame(frameIndexAt(loopTime_));
    return 0;
}

void Animate::update(float progress) {
    advanceToProgress(progress);
}

std::size_t Animate::frameIndexAt(double loopTime) const {
    std::size_t index = 0;
    // A frame of zero length is passed over, because the next one starts at the same time.
    while (index + 1 < frameStarts_.size() && frameStarts_[index + 1] <= loopTime + TIME_TOLERANCE)
        ++index;
    return index;
}

void Animate::showFrame(std::size_t index) {
    // The flag is needed besides the index: frame 0 would otherwise count as already shown on a
    // fresh start.
    if (!sprite_ || (frameShown_ && index == shownIndex_))
        return;
    shownIndex_ = index;
    frameShown_ = true;
    sprite_->setSpriteFrame(animation_->getFrames()[index].spriteFrame.get());
}

}  // namespace engine
