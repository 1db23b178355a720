#include "CountUpLabel.h"

#include "engine/base/Ref.h"

CountUpLabel* CountUpLabel::create(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
                                   CountLabelType countLabelType, int number) {
    return engine::createAutoreleased<CountUpLabel>(entry, answer, ownerSize, countLabelType, number);
}

bool CountUpLabel::init(engine::ValueMap entry, engine::Value answer, engine::Size ownerSize,
                        CountLabelType type, int position) {
    (void)entry;
    (void)answer;
    (void)ownerSize;
    countLabelType = type;
    number = position;
    return true;
}

void CountUpLabel::countUp() {}

void CountUpLabel::setStrings(std::vector<std::string> list) {
    strings = std::move(list);
}

void CountUpLabel::checkMemory() {}

std::string CountUpLabel::getTemporaryKey() const {
    return "";
}

int CountUpLabel::getNumber() const {
    return number;
}

void CountUpLabel::setNumber(int value) {
    number = value;
}

bool CountUpLabel::getMemory() const {
    return memory;
}

void CountUpLabel::setMemory(bool value) {
    memory = value;
}

CountLabelType CountUpLabel::getCountLabelType() const {
    return countLabelType;
}

void CountUpLabel::setCountLabelType(CountLabelType value) {
    countLabelType = value;
}

std::string CountUpLabel::getPlaySE() const {
    return playSE;
}

void CountUpLabel::setPlaySE(std::string value) {
    playSE = std::move(value);
}
