#include "SwitchSprite.h"

SwitchSprite* SwitchSprite::create(engine::ValueMap entry, engine::Value answer, std::string fileName,
                                   int number) {
    return engine::createAutoreleased<SwitchSprite>(entry, answer, fileName, number);
}

bool SwitchSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number) {
    (void)entry;
    (void)answer;
    (void)number;
    fileName = std::move(name);
    return engine::Sprite::init();
}

void SwitchSprite::switching(Callback switched) {
    if (switched)
        switched(nullptr);
}

void SwitchSprite::addSupplements() {}

std::string SwitchSprite::getTemporaryKey(std::string name) const {
    return "switch_" + name;
}

void SwitchSprite::save() {}

bool SwitchSprite::getNoReverse() const {
    return noReverse;
}

void SwitchSprite::setNoReverse(bool value) {
    noReverse = value;
}

int SwitchSprite::getDefaultIndex() const {
    return defaultIndex;
}

void SwitchSprite::setDefaultIndex(int value) {
    defaultIndex = value;
}

int SwitchSprite::getIndex() const {
    return index;
}

void SwitchSprite::setIndex(int value) {
    index = value;
}

std::string SwitchSprite::getFileName() const {
    return fileName;
}

void SwitchSprite::setFileName(std::string value) {
    fileName = std::move(value);
}

int SwitchSprite::getMaxCount() const {
    return maxCount;
}

void SwitchSprite::setMaxCount(int value) {
    maxCount = value;
}

bool SwitchSprite::getDefaultEmpty() const {
    return defaultEmpty;
}

void SwitchSprite::setDefaultEmpty(bool value) {
    defaultEmpty = value;
}

bool SwitchSprite::getMemory() const {
    return memory;
}

void SwitchSprite::setMemory(bool value) {
    memory = value;
}

std::string SwitchSprite::getPlaySE() const {
    return playSE;
}

void SwitchSprite::setPlaySE(std::string value) {
    playSE = std::move(value);
}

std::string SwitchSprite::getCustumFlagKey() const {
    return custumFlagKey;
}

void SwitchSprite::setCustumFlagKey(std::string value) {
    custumFlagKey = std::move(value);
}

bool SwitchSprite::getEnabled() const {
    return enabled;
}

void SwitchSprite::setEnabled(bool value) {
    enabled = value;
}
