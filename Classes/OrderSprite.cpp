#include "OrderSprite.h"

#include "Common.h"
#include "DataManager.h"
#include "PieceCode.h"
#include "engine/base/Ref.h"

namespace {

// A lifted slot stands this share of the view's height above its place, unless told otherwise.
constexpr float kLiftShare = 0.1f;

// The picture of one content: "<node name>_<content>.png".
std::string contentFrame(const std::string& nodeName, int content) {
    return nodeName + "_" + std::to_string(content) + ".png";
}

}  // namespace

OrderSprite* OrderSprite::create(engine::ValueMap entry, engine::Value answer, std::string name, int number,
                                 engine::Size viewSize) {
    return engine::createAutoreleased<OrderSprite>(entry, answer, name, number, viewSize);
}

bool OrderSprite::init(engine::ValueMap entry, engine::Value answer, std::string name, int number,
                       engine::Size viewSize) {
    DataManager* data = DataManager::sharedManager();
    const engine::Value& startIndex = engine::valueAt(entry, "index");
    int content = startIndex["default"].asInt();
    const engine::Value& withFlag = startIndex["withFlag"];
    if (!withFlag.isNull() && data->getEnableFlagWithFlagID(withFlag["flag"].asInt()))
        content = withFlag["index"].asInt();
    setCustumFlagKey(engine::valueAt(entry, "temporaryFlagKey").asString());
    const std::string nodeName = name + "_" + std::to_string(number);
    const engine::Value remembered = data->getTemporaryFlag(getTemporaryKey(nodeName));
    if (!remembered.isNull())
        content = remembered.asInt();
    if (PieceCode::isSolved(answer))
        content = PieceCode::numberAt(answer["answer"].asString(), number);

    if (!(content != 0 ? initWithSpriteFrameName(contentFrame(nodeName, content)) : engine::Sprite::init()))
        return false;
    setIndex(content);
    setName(nodeName);
    setNumber(number);
    setDistance(engine::Vec2(0, viewSize.height * kLiftShare));
    if (const engine::Value& zOrder = engine::valueAt(entry, "zOrder"); !zOrder.isNull())
        setLocalZOrder(zOrder.asInt());
    if (const engine::Value& distance = engine::valueAt(entry, "distance"); !distance.isNull())
        setDistance(engine::Vec2(viewSize.width * distance["x"].asFloat(),
                                 viewSize.height * distance["y"].asFloat()));
    saveIndex();
    return true;
}

void OrderSprite::up() {
    if (Index == 0)
        return;
    setIsSelected(true);
    setLocalZOrder(SelectedZOrder);
    // Counted from the resting place and not the current one, so lifting twice does not raise the
    // slot further.
    setPosition(DefaultPos + Distance);
    playMoveSound();
}

void OrderSprite::down() {
    rest();
    playMoveSound();
}

void OrderSprite::change(int index) {
    rest();
    if (index == 0) {
        // An empty slot keeps its last picture and only turns transparent; filling it again must
        // therefore restore the opacity.
        setOpacity(0);
    } else {
        setSpriteFrame(contentFrame(getName(), index));
        setOpacity(255);
        playMoveSound();
    }
    setIndex(index);
    saveIndex();
}

bool OrderSprite::useItem(engine::Value setItem) {
    if (setItem.isNull() || Index != 0)
        return false;
    DataManager* data = DataManager::sharedManager();
    // Nothing selected reads 0, as does a placement without "needItemID": that placement applies.
    const int selected = data->getSelectedItemID();
    for (const engine::Value& placement : setItem.asValueVector()) {
        if (placement["needItemID"].asInt() != selected)
            continue;
        playMoveSound();
        data->setEnableFlag(placement["enFlagID"].asInt());
        data->removeItemWithID(selected);
        const int content = placement["setIndex"].asInt();
        setSpriteFrame(contentFrame(getName(), content));
        setOpacity(255);
        setIndex(content);
        saveIndex();
        return true;
    }
    return false;
}

void OrderSprite::saveIndex() {
    DataManager::sharedManager()->setTemporaryFlag(getTemporaryKey(getName()), Index);
}

// A custom key is returned as it is, whatever the name, so slots that must remember different
// contents need different custom keys.
std::string OrderSprite::getTemporaryKey(std::string name) const {
    return CustumFlagKey.empty() ? "order_" + name : CustumFlagKey;
}

void OrderSprite::rest() {
    setIsSelected(false);
    setPosition(DefaultPos);
    setLocalZOrder(0);
}

void OrderSprite::playMoveSound() {
    if (!PlaySE.empty())
        Common::playSE(PlaySE.c_str());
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
