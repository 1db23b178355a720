#include "RotateSprite.h"

RotateSprite* RotateSprite::create(engine::ValueMap entry, engine::Value answer, int number) {
    return engine::createAutoreleased<RotateSprite>(entry, answer, number);
}

bool RotateSprite::init(engine::ValueMap entry, engine::Value answer, int number) {
    (void)answer;
    Number = number;
    return initWithSpriteFrameName(engine::valueAt(entry, "name").asString());
}

void RotateSprite::setDefaultPosition(engine::Vec2 point) {
    (void)point;
}

void RotateSprite::rotate(Callback done) {
    if (done)
        done(nullptr);
}

void RotateSprite::save() {}

std::string RotateSprite::getTemporaryKey(std::string name) const {
    return "rotate_" + name;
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

void RotateSprite::setAngle(float value) {
    Angle = value;
}

int RotateSprite::getIndex() const {
    return Index;
}

void RotateSprite::setIndex(int value) {
    Index = value;
}

int RotateSprite::getMaxIndex() const {
    return MaxIndex;
}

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
