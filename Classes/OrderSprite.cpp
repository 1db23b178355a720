#include "OrderSprite.h"

#include "engine/base/Ref.h"

OrderSprite* OrderSprite::create(engine::ValueMap entry, engine::Value answer, std::string name, int number,
                                 engine::Size viewSize) {
    return engine::createAutoreleased<OrderSprite>(entry, answer, name, number, viewSize);
}

bool OrderSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number,
                       engine::Size viewSize) {
    (void)entry;
    (void)answer;
    (void)viewSize;
    Number = number;
    setName(name + "_" + std::to_string(number));
    return engine::Sprite::init();
}

void OrderSprite::up() {}

void OrderSprite::down() {}

void OrderSprite::change(int index) {
    Index = index;
}

bool OrderSprite::useItem(engine::Value setItem) {
    (void)setItem;
    return false;
}

void OrderSprite::saveIndex() {}

std::string OrderSprite::getTemporaryKey(std::string name) const {
    return "order_" + name;
}

int OrderSprite::getNumber() const {
    return Number;
}

void OrderSprite::setNumber(int value) {
    Number = value;
}

int OrderSprite::getIndex() const {
    return Index;
}

void OrderSprite::setIndex(int value) {
    Index = value;
}

bool OrderSprite::getIsSelected() const {
    return IsSelected;
}

void OrderSprite::setIsSelected(bool value) {
    IsSelected = value;
}

engine::Vec2 OrderSprite::getDefaultPos() {
    return DefaultPos;
}

void OrderSprite::setDefaultPos(engine::Vec2 value) {
    DefaultPos = value;
}

engine::Vec2 OrderSprite::getDistance() {
    return Distance;
}

void OrderSprite::setDistance(engine::Vec2 value) {
    Distance = value;
}

std::string OrderSprite::getPlaySE() const {
    return PlaySE;
}

void OrderSprite::setPlaySE(std::string value) {
    PlaySE = std::move(value);
}

std::string OrderSprite::getCustumFlagKey() const {
    return CustumFlagKey;
}

void OrderSprite::setCustumFlagKey(std::string value) {
    CustumFlagKey = std::move(value);
}

int OrderSprite::getSelectedZOrder() const {
    return SelectedZOrder;
}

void OrderSprite::setSelectedZOrder(int value) {
    SelectedZOrder = value;
}
