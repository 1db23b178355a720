#include "MainSprite.h"

#include "engine/base/Ref.h"
#include "engine/scene/LayerColor.h"

MainSprite* MainSprite::create(engine::Rect rect) {
    return engine::createAutoreleased<MainSprite>(rect);
}

bool MainSprite::init(engine::Rect) {
    return false;
}

bool MainSprite::getEnable() const {
    return enable;
}

void MainSprite::setEnable(bool value) {
    enable = value;
}

void MainSprite::setDelegate(MainSpriteDelegate* value) {
    delegate = value;
}

void MainSprite::loadData(bool) {}
void MainSprite::addSupplements() {}
void MainSprite::addParticle() {}
void MainSprite::addMysterySupplements() {}
void MainSprite::addLabelSupplements() {}
void MainSprite::addSwitchSupplements() {}
void MainSprite::addRotateSupplements() {}
void MainSprite::addInputSupplements() {}
void MainSprite::addOrderSupplements() {}
void MainSprite::addAnchorSupplements() {}
void MainSprite::addDragSupplements() {}
void MainSprite::addSliderSupplements() {}
void MainSprite::warp(int, ReplaceType) {}
void MainSprite::reloadSprite(bool, ReplaceType) {}
void MainSprite::addNewItem(int) {}
void MainSprite::showPopUp() {}

engine::LayerColor* MainSprite::createDisableLayer() {
    return engine::LayerColor::create();
}

void MainSprite::delayAndCallBack(float, std::function<void(engine::Node*)>) {}
void MainSprite::addDebugSprite(engine::Rect) {}
void MainSprite::backCustomAction(bool) {}
void MainSprite::showPanelAd() {}
void MainSprite::addEventListner() {}

bool MainSprite::checkTouchEnable(const engine::ValueMap&) {
    return true;
}

void MainSprite::disableAction(const engine::ValueMap&) {}
void MainSprite::dragAction(bool, engine::Touch*) {}
void MainSprite::addTapParticle(engine::Vec2) {}
void MainSprite::manageCustomAction(std::string, Callback) {}
void MainSprite::manageAnswer(engine::ValueMap, Callback) {}
void MainSprite::animateSupplement(std::string, SupAnimateType, float, Callback) {}
void MainSprite::showAnimateLayer(engine::Value, Callback) {}
void MainSprite::manageMysteryAction(engine::Value, Callback) {}
void MainSprite::manageDataByTouch(engine::ValueMap) {}

MainSprite::MainSprite() = default;
MainSprite::~MainSprite() = default;
