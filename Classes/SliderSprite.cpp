#include "SliderSprite.h"

SliderSprite* SliderSprite::create(engine::ValueMap entry, engine::Value answer, std::string name,
                                   int number) {
    return engine::createAutoreleased<SliderSprite>(entry, answer, name, number);
}

bool SliderSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number) {
    (void)entry;
    (void)answer;
    Number = number;
    return initWithSpriteFrameName(name + "_" + std::to_string(number) + ".png");
}

void SliderSprite::addPositions(engine::ValueVector list) {
    (void)list;
}

void SliderSprite::setDefaultPosition(engine::Value answer) {
    (void)answer;
}

std::string SliderSprite::getTemporaryKey() const {
    return "";
}

void SliderSprite::slide(Callback done) {
    if (done)
        done(nullptr);
}

void SliderSprite::slideUpOrDown(bool up, Callback done) {
    (void)up;
    if (done)
        done(nullptr);
}

int SliderSprite::getNumber() const {
    return Number;
}

void SliderSprite::setNumber(int value) {
    Number = value;
}

int SliderSprite::getPosIndex() const {
    return PosIndex;
}

void SliderSprite::setPosIndex(int value) {
    PosIndex = value;
}

float SliderSprite::getDuration() const {
    return Duration;
}

void SliderSprite::setDuration(float value) {
    Duration = value;
}

std::string SliderSprite::getPlaySE() const {
    return PlaySE;
}

void SliderSprite::setPlaySE(std::string value) {
    PlaySE = std::move(value);
}
