/*
 * Animates a sprite in one of two ways, fixed by the init overload that runs. Turning is driven by
 * a repeating scheduled callback, while a picture sequence is driven by a chain of actions in
 * which each step shows a frame and queues the next step.
 */
#include "MoxIndicator.h"

#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/Sequence.h"
#include "engine/base/Log.h"

namespace {

constexpr const char* kDefaultFrame = "loading.png";
constexpr const char* kTurnKey = "rotateIndicator";
constexpr float kTurnInterval = 0.1f;
constexpr float kTurnStep = 30;

// Numbers are not padded: prefix "load" and number 3 give "load3.png".
std::string frameNameOf(const std::string& prefix, int number) {
    return prefix + std::to_string(number) + ".png";
}

}  // namespace

MoxIndicator* MoxIndicator::create() {
    return engine::createAutoreleased<MoxIndicator>();
}

MoxIndicator* MoxIndicator::create(const std::string& frameName) {
    return engine::createAutoreleasedWith<MoxIndicator>(
        [&](MoxIndicator& indicator) { return indicator.init(frameName); });
}

MoxIndicator* MoxIndicator::create(const SwithInfo& info) {
    return engine::createAutoreleasedWith<MoxIndicator>(
        [&](MoxIndicator& indicator) { return indicator.init(info); });
}

bool MoxIndicator::init() {
    return init(std::string(kDefaultFrame));
}

bool MoxIndicator::init(const std::string& frameName) {
    if (!initWithSpriteFrameName(frameName))
        return false;
    mode_ = kTurning;
    // Twelve steps of 30 degrees make a full turn, about 1.2 seconds.
    schedule([this](float dt) { rotateIndicator(dt); }, kTurnInterval, kTurnKey);
    return true;
}

bool MoxIndicator::init(const SwithInfo& info) {
    // The frame shown is the running index modulo the count.
    if (info.count < 1) {
        engine::log("MoxIndicator: a picture sequence needs at least one frame, not %d", info.count);
        return false;
    }
    // Numbering starts at 0, so a sequence whose picture 0 is missing fails here, before any
    // animation starts.
    if (!initWithSpriteFrameName(frameNameOf(info.prefix, 0)))
        return false;
    mode_ = kSequence;
    switchIndicator(0, info);
    return true;
}

MoxIndicator::~MoxIndicator() {
    engine::log("インジケーターの解放");
}

void MoxIndicator::rotateIndicator(float /*dt*/) {
    // The elapsed time is ignored: a late call still turns the picture by one step, so slow frames
    // slow the turning.
    setRotation(getRotation() + kTurnStep);
}

// Needs a count of at least 1, which init() checks. With 3 frames the calls run 0, 1, 2, 0. The
// lambda carries its own copy of `info`, since the caller's is gone when the delay ends.
void MoxIndicator::switchIndicator(int index, SwithInfo info) {
    const int shown = index % info.count;
    setSpriteFrame(frameNameOf(info.prefix, shown));
    // The next index is taken modulo the count too: the same frames, and no overflow in a long run.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(info.interval),
        engine::CallFunc::create([this, shown, info] { switchIndicator((shown + 1) % info.count, info); })));
}
