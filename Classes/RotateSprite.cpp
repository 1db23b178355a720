/*
 * Shows a picture that turns by a fixed angle on each rotate() and counts its position in Index.
 * init() reads the settings from the entry, then sets the position from up to three sources, the
 * later ones winning: the remembered index, a flag's angle, the solved answer. rotate() animates
 * first, then advances Index, saves it and calls done. MaxIndex is the number of steps in a full
 * turn, after which Index wraps to 0.
 */
#include "RotateSprite.h"

#include <cmath>
#include <vector>

#include "Common.h"
#include "DataManager.h"
#include "PieceCode.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"

namespace {

constexpr float kDefaultDuration = 1.0f;
constexpr float kFullTurn = 360.0f;
constexpr float kEaseRate = 1.25f;

constexpr float kMostSteps = 1e6f;

// 360 / angle truncated toward zero. An angle of 0, of more than a full turn or not a number at
// all would leave no index to count to; such a piece keeps index 0.
int maxIndexFor(float angle, const std::string& name) {
    // 90 gives 4 steps, 50 gives 7 (7.2 cut off) and -90 gives -4. An angle of 400 gives 0 and
    // falls back to 1 below.
    const float steps = angle == 0 ? 0 : std::trunc(kFullTurn / angle);
    // Written as a negated range so that NaN, which fails both comparisons, also lands here; the
    // upper bound keeps the cast to int in range.
    if (!(std::fabs(steps) >= 1 && std::fabs(steps) <= kMostSteps)) {
        engine::log("RotateSprite: %s turns by %g degrees, which does not divide a full turn", name.c_str(),
                    angle);
        return 1;
    }
    return static_cast<int>(steps);
}

engine::FiniteTimeAction* turn(float duration, float angle) {
    return engine::EaseIn::create(engine::RotateBy::create(duration, angle), kEaseRate);
}

}  // namespace

RotateSprite* RotateSprite::create(engine::ValueMap entry, engine::Value answer, int number) {
    return engine::createAutoreleased<RotateSprite>(entry, answer, number);
}

bool RotateSprite::init(engine::ValueMap entry, engine::Value answer, int number) {
    const std::string name = engine::valueAt(entry, "name").asString();
    if (!initWithSpriteFrameName(name))
        return false;
    setFilename(name);
    setName(name);
    setNumber(number);

    setDuration(kDefaultDuration);
    if (const engine::Value& duration = engine::valueAt(entry, "duration"); !duration.isNull())
        setDuration(duration.asFloat());
    if (const engine::Value& sound = engine::valueAt(entry, "playSE"); !sound.isNull())
        setSE(sound.asString());

    setAngle(kFullTurn);
    if (const engine::Value& angle = engine::valueAt(entry, "angle"); !angle.isNull())
        setAngle(angle.asFloat());
    setMaxIndex(maxIndexFor(Angle, name));

    autoReverse = engine::valueAt(entry, "autoReverse").asValueMap();
    setCustumFlagKey(engine::valueAt(entry, "temporaryFlagKey").asString());
    setMemory(engine::valueAt(entry, "memory").asBool());
    if (const engine::Value& flash = engine::valueAt(entry, "flashFileName"); !flash.isNull())
        setFlashFileName(flash.asString());
    setDefaultPosition(
        engine::Vec2(engine::valueAt(entry, "x").asFloat(), engine::valueAt(entry, "y").asFloat()));

    DataManager* data = DataManager::sharedManager();
    if (Memory) {
        // The key is built from Filename and CustumFlagKey, so both have to be set before this.
        setIndex(data->getTemporaryFlag(getTemporaryKey(Filename)).asInt());
        setRotation(Angle * Index);
    }
    const engine::Value& angleWithFlag = engine::valueAt(entry, "angleWithFlag");
    // Changes the rotation alone; Index keeps its value.
    if (!angleWithFlag.isNull() && data->getEnableFlagWithFlagID(angleWithFlag["flag"].asInt()))
        setRotation(angleWithFlag["angle"].asFloat());
    if (PieceCode::isSolved(answer)) {
        // The answer holds two digits per piece: in "030102" piece 1 reads "01" from position 2,
        // so with an Angle of 90 it stands at 90 degrees.
        setIndex(PieceCode::numberAt(answer["answer"].asString(), 2 * Number, 2));
        setRotation(Angle * Index);
    }
    return true;
}

void RotateSprite::setDefaultPosition(engine::Vec2 point) {
    // Anchor and position move together, so the picture stays in place and only its turning point
    // changes: for a 200 by 100 picture, (0.5, 0.5) sets the position to (100, 50).
    setAnchorPoint(point);
    setPosition(point.x * getContentSize().width, point.y * getContentSize().height);
}

void RotateSprite::rotate(Callback done) {
    if (!SE.empty())
        Common::playSE(SE.c_str());
    std::vector<engine::FiniteTimeAction*> steps{turn(Duration, Angle)};
    if (!autoReverse.empty()) {
        steps.push_back(engine::DelayTime::create(engine::valueAt(autoReverse, "delay").asFloat()));
        steps.push_back(turn(Duration, -Angle));
    }
    steps.push_back(engine::CallFunc::create([this, done] {
        // With 4 steps, 3 goes to 0. A MaxIndex of -4 counts the same way, since the remainder
        // takes its sign from Index + 1.
        Index = (Index + 1) % MaxIndex;
        save();
        if (done)
            done(nullptr);
    }));
    runAction(engine::Sequence::create(steps));
}

void RotateSprite::save() {
    if (Memory)
        DataManager::sharedManager()->setTemporaryFlag(getTemporaryKey(Filename), Index);
}

// Pieces with the same picture share one key, and so one remembered index, unless the entry names
// its own.
std::string RotateSprite::getTemporaryKey(std::string name) const {
    return CustumFlagKey.empty() ? "rotate_" + name : CustumFlagKey;
}

int RotateSprite::getNumber() const {
    return Number;
}

void RotateSprite::setNumber(int value) {
    Number = value;
}

float RotateSprite::getDuration() const {
    return Duration;
}

void RotateSprite::setDuration(float value) {
    Duration = value;
}

std::string RotateSprite::getSE() const {
    return SE;
}

void RotateSprite::setSE(std::string value) {
    SE = std::move(value);
}

float RotateSprite::getAngle() const {
    return Angle;
}

// Does not recompute MaxIndex; init() does that after reading the angle.
void RotateSprite::setAngle(float value) {
    Angle = value;
}

int RotateSprite::getIndex() const {
    return Index;
}

// Stores the number without turning the picture; init() calls setRotation() for that.
void RotateSprite::setIndex(int value) {
    Index = value;
}

int RotateSprite::getMaxIndex() const {
    return MaxIndex;
}

// Must not be 0, as rotate() takes the remainder by it.
void RotateSprite::setMaxIndex(int value) {
    MaxIndex = value;
}

bool RotateSprite::getMemory() const {
    return Memory;
}

void RotateSprite::setMemory(bool value) {
    Memory = value;
}

std::string RotateSprite::getFilename() const {
    return Filename;
}

void RotateSprite::setFilename(std::string value) {
    Filename = std::move(value);
}

std::string RotateSprite::getFlashFileName() const {
    return FlashFileName;
}

void RotateSprite::setFlashFileName(std::string value) {
    FlashFileName = std::move(value);
}

std::string RotateSprite::getCustumFlagKey() const {
    return CustumFlagKey;
}

void RotateSprite::setCustumFlagKey(std::string value) {
    CustumFlagKey = std::move(value);
}
