#include "PopUpLayer.h"

#include "engine/base/Ref.h"

PopUpLayer* PopUpLayer::create() {
    return engine::createAutoreleased<PopUpLayer>();
}

bool PopUpLayer::init() {
    return engine::LayerColor::init();
}

int PopUpLayer::getAngle() const {
    return angle;
}

void PopUpLayer::setAngle(int value) {
    angle = value;
}

engine::Rect PopUpLayer::getTouchThroughRect() const {
    return touchThroughRect;
}

void PopUpLayer::setTouchThroughRect(engine::Rect rect) {
    touchThroughRect = rect;
}

engine::Rect PopUpLayer::getMainRect() const {
    return mainRect;
}

void PopUpLayer::setMainRect(engine::Rect rect) {
    mainRect = rect;
}

bool PopUpLayer::getEnable() const {
    return enable;
}

void PopUpLayer::setEnable(bool value) {
    enable = value;
}

void PopUpLayer::loadData() {}
void PopUpLayer::showItemImage() {}
void PopUpLayer::addSupplements() {}
void PopUpLayer::changeAngle() {}
void PopUpLayer::addEventListner() {}

bool PopUpLayer::checkTouchEnable(const engine::ValueMap&) {
    return true;
}

void PopUpLayer::manageCustomAction(std::string, Callback) {}
void PopUpLayer::showAnimateLayer(engine::Value, Callback) {}
void PopUpLayer::manageDataByTouch(engine::ValueMap) {}

engine::LayerColor* PopUpLayer::createDisableLayer() {
    return engine::LayerColor::create();
}

void PopUpLayer::addDebugSprite(engine::Rect) {}

PopUpLayer::PopUpLayer() = default;
PopUpLayer::~PopUpLayer() = default;
