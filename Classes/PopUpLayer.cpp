#include "PopUpLayer.h"

#include <memory>
#include <optional>
#include <utility>

#include "ActionKey.h"
#include "AnimateLayer.h"
#include "Common.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "RoomScripts.h"
#include "TouchArea.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

using engine::RefPtr;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;
using engine::ValueVector;

namespace {

constexpr int kBlockingZOrder = MainSprite::kBlockingZOrder;

DataManager* data() {
    return DataManager::sharedManager();
}

}  // namespace

PopUpLayer* PopUpLayer::create() {
    return engine::createAutoreleased<PopUpLayer>();
}

PopUpLayer::PopUpLayer() = default;

PopUpLayer::~PopUpLayer() {
    engine::log("PopUp解放");
}

// The order matters: the record must be loaded before the picture, which takes its name from it,
// and the picture must exist before the dials, which are laid out on its size and become its
// children. Taps stay disabled until the opening animation has ended.
bool PopUpLayer::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 150)))
        return false;
    setColor(engine::Color3B::BLACK);
    setLocalZOrder(1);
    setAngle(0);
    setName("popup");
    setEnable(false);
    loadData();
    addEventListner();
    showItemImage();
    addSupplements();
    return true;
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

void PopUpLayer::loadData() {
    itemData = data()->getItemData(data()->getShowingItemID());
    // The first call comes from init, before there is a picture, and leaves the dials to init. On
    // later calls the picture exists, so the dials of the new item are added here.
    if (itemSprite)
        addSupplements();
}

void PopUpLayer::showItemImage() {
    const float side = 0.8f * getContentSize().width;
    frameSprite = engine::Sprite::create();
    frameSprite->setTextureRect(engine::Rect(0, 0, side, side));
    frameSprite->setColor(engine::Color3B(240, 240, 240));
    // The frame starts transparent, and cascading makes the picture and the close button fade in
    // together with it.
    frameSprite->setCascadeOpacityEnabled(true);
    frameSprite->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    frameSprite->setOpacity(0);
    addChild(frameSprite);

    const std::string name = valueAt(itemData, "name").asString();
    itemSprite = engine::Sprite::createWithSpriteFrameName(name);
    if (!itemSprite) {
        // Room scripts change this picture's frame: it must exist even without art.
        engine::log("アイテム%sの画像がありません", name.c_str());
        itemSprite = engine::Sprite::create();
        itemSprite->setTextureRect(engine::Rect(0, 0, side, side));
    }
    // The picture is scaled to fill the frame's width: with a side of 800, a picture 400 wide gets
    // scale 2. Its children, the dials, are placed in the unscaled size and grow with it.
    itemSprite->setScale(side / itemSprite->getContentSize().width);
    itemSprite->setPosition(side / 2, side / 2);
    frameSprite->addChild(itemSprite);

    addCloseButton(side);

    const float scale = frameSprite->getScale();
    frameSprite->setScale(0.1f);
    // The frame grows from a tenth to slightly over full size and settles within 0.3 seconds while
    // it fades in. Only then is the close-up enabled, so an early tap can neither close it nor
    // start a chain.
    frameSprite->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::Sequence::create(engine::ScaleTo::create(0.15f, 1.1f * scale),
                                                       engine::ScaleTo::create(0.15f, scale)),
                              engine::FadeIn::create(0.3f)),
        engine::CallFunc::create([this] { setEnable(true); })));
}

void PopUpLayer::addCloseButton(float side) {
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("close.png");
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("close.png");
    if (!normal || !pressed) {
        // Without the button's art an empty menu stands in, because the tap chain changes the
        // menu's opacity in any case.
        closeMenu = engine::Menu::create();
    } else {
        pressed->setOpacity(125);
        auto* button = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { close(); });
        button->setScale(0.2f * side / normal->getContentSize().width);
        closeMenu = engine::Menu::create(button);
    }
    // The frame's own coordinates start at its lower left, so this puts the button on the upper
    // left corner.
    closeMenu->setPosition(0, side);
    frameSprite->addChild(closeMenu);
}

// Clearing the enable flag first makes a second call during the closing animation do nothing. The
// shown item number goes back to 0 just before the layer removes itself.
void PopUpLayer::close() {
    if (!getEnable())
        return;
    setEnable(false);
    setCascadeOpacityEnabled(true);
    runAction(engine::Sequence::create(
        engine::Spawn::create(
            engine::FadeOut::create(0.2f),
            engine::TargetedAction::create(frameSprite, engine::ScaleTo::create(0.2f, 0.1f))),
        engine::CallFunc::create([] { data()->setShowingItemID(0); }), engine::RemoveSelf::create()));
}

void PopUpLayer::addSupplements() {
    if (!itemData.contains("labelSupplements"))
        return;
    const Value& answer = valueAt(itemData, "answer");
    const ValueMap& dials = valueAt(itemData, "labelSupplements").asValueMap();
    for (const Value& item : valueAt(dials, "labels").asValueVector()) {
        const ValueMap& entry = item.asValueMap();
        if (entry.contains("needFlagID") &&
            !data()->getEnableFlagWithFlagID(valueAt(entry, "needFlagID").asInt()))
            continue;
        if (entry.contains("disableFlagID") &&
            data()->getEnableFlagWithFlagID(valueAt(entry, "disableFlagID").asInt()))
            continue;
        CountUpLabel* label = CountUpLabel::create(entry, answer, itemSprite->getContentSize(),
                                                   CountLabelTypePopUp, static_cast<int>(labelList.size()));
        if (!label) {
            engine::log("ダイアルを作れません");
            continue;
        }
        itemSprite->addChild(label);
        labelList.push_back(label);
    }
}

void PopUpLayer::changeAngle() {
    if (!itemData.contains("angles"))
        return;
    const ValueMap& angles = valueAt(itemData, "angles").asValueMap();
    const ValueVector& images = valueAt(angles, "images").asValueVector();
    const int step = angle;
    if (step >= static_cast<int>(images.size()))
        return;
    const ValueVector& sounds = valueAt(angles, "ses").asValueVector();
    if (step < static_cast<int>(sounds.size()))
        Common::playSE(sounds[step].asString().c_str());
    itemSprite->setSpriteFrame(images[step].asString());
    setAngle(step + 1);
}

// ---- taps ---------------------------------------------------------------------------------

void PopUpLayer::addEventListner() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool PopUpLayer::touchBegan(engine::Touch* touch) {
    if (!getEnable())
        return true;
    const engine::Vec2 point = touch->getLocation();
    const engine::Rect box = frameSprite->getBoundingBox();
    if (!box.containsPoint(point))
        return !touchThroughRect.containsPoint(point);
    for (const Value& item : valueAt(itemData, "touches").asValueVector()) {
        const ValueMap& area = item.asValueMap();
        const TouchArea touchArea(area);
        if (!touchArea.rectIn(box).containsPoint(point))
            continue;
        if (!checkTouchEnable(area)) {
            if (!touchArea.touchThrough())
                break;
            engine::log("タッチ検索を続行");
            continue;
        }
        if (touchArea.isTrue("changeAngle"))
            changeAngle();
        else
            runChain(area);
        break;
    }
    return true;
}

bool PopUpLayer::checkTouchEnable(const ValueMap& area) {
    const TouchArea::Verdict verdict = TouchArea(area).onCloseUp(angle);
    if (!verdict.logLine.empty())
        engine::log("%s", verdict.logLine.c_str());
    return verdict.accepted;
}

// The returned callback holds a reference to the layer, so the layer still exists when a late step
// calls it. If it has left its parent by then, the step is dropped and the chain ends.
PopUpLayer::Callback PopUpLayer::whileShown(std::function<void()> step) {
    const RefPtr<PopUpLayer> self(this);
    return [self, step](engine::Ref*) {
        // The close-up may have closed while a room script's step ran.
        if (!self->getParent())
            return;
        step();
    };
}

// The area is captured by value throughout, because later steps may run long after the tap, when
// the record it came from may have been replaced. The close button is hidden after the first
// custom action and shown again after the second, just before the data changes.
void PopUpLayer::runChain(const ValueMap& area) {
    const Value animation = data()->getAnimationData(valueAt(area, "animationID").asInt());
    manageCustomAction(valueAt(area, "customActionKey").asString(), whileShown([this, area, animation] {
                           closeMenu->setOpacity(0);
                           showAnimateLayer(animation, whileShown([this, area] {
                                                manageCustomAction(
                                                    valueAt(area, "customActionKey_1").asString(),
                                                    whileShown([this, area] {
                                                        closeMenu->setOpacity(255);
                                                        manageDataByTouch(area);
                                                    }));
                                            }));
                       }));
}

void PopUpLayer::manageCustomAction(std::string key, Callback done) {
    if (key.empty()) {
        engine::log("カスタム無し");
        done(nullptr);
        return;
    }
    if (Common::hasPrefix(key, "label")) {
        turnDial(key, std::move(done));
        return;
    }
    RefPtr<engine::LayerColor> layer(createDisableLayer());
    if (getParent())
        getParent()->addChild(layer.get(), kBlockingZOrder);
    // Each step that takes the key completes once; the tap goes on once, whoever completes.
    auto finished = std::make_shared<bool>(false);
    auto complete = [layer, done, finished](bool) {
        if (std::exchange(*finished, true))
            return;
        layer->removeFromParent();
        done(nullptr);
    };
    if (!RoomScripts::itemAction(key, this, complete)) {
        // No item step knows the key: the close-up must not stay blocked.
        engine::log("アイテムのカスタム%sを受けるステップがありません", key.c_str());
        complete(false);
    }
}

void PopUpLayer::turnDial(const std::string& key, Callback done) {
    const int number = ActionKey::numberArgument(key, "label");
    if (number >= 0 && number < static_cast<int>(labelList.size())) {
        labelList[number]->countUp();
        data()->resetPasscode();
        for (CountUpLabel* label : labelList)
            data()->appendPasscode(label->getString());
    }
    const ValueMap& dials = valueAt(itemData, "labelSupplements").asValueMap();
    const std::string turnSound = valueAt(dials, "playSE").asString();
    if (!turnSound.empty())
        Common::playSE(turnSound.c_str());
    if (!dials.contains("answer"))
        return;
    const ValueMap& answer = valueAt(dials, "answer").asValueMap();
    if (data()->getPasscode() != valueAt(answer, "answer").asString())
        return;
    engine::log("正解");
    if (valueAt(answer, "enFlagID").asInt() > 0)
        pendingFlagIDs.push_back(valueAt(answer, "enFlagID").asInt());
    RefPtr<engine::LayerColor> layer(createDisableLayer());
    addChild(layer.get(), kBlockingZOrder);
    const std::string sound = valueAt(answer, "playSE").asString();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::CallFunc::create([sound] {
                                           if (!sound.empty())
                                               Common::playSE(sound.c_str());
                                       }),
                                       engine::DelayTime::create(0.25f),
                                       engine::CallFunc::create([layer, done] {
                                           layer->removeFromParent();
                                           done(nullptr);
                                       })));
}

void PopUpLayer::showAnimateLayer(Value animation, Callback done) {
    if (animation.isNull()) {
        done(nullptr);
        return;
    }
    const ValueMap& record = animation.asValueMap();
    engine::Rect rect(frameSprite->getPosition(), frameSprite->getBoundingBox().size);
    if (record.contains("onPopUp") && !valueAt(record, "onPopUp").asBool()) {
        rect.size = engine::Size(getContentSize().width, 1.1f * getContentSize().width);
        engine::log("POPUPフルで表示");
    }
    AnimateLayer* layer = AnimateLayer::create(record, rect, this, [done](engine::Ref*) { done(nullptr); });
    if (!layer || !getParent()) {
        engine::log("アニメーションを表示できません");
        done(nullptr);
        return;
    }
    layer->setLocalZOrder(kBlockingZOrder);
    getParent()->addChild(layer, kBlockingZOrder);
}

void PopUpLayer::manageDataByTouch(ValueMap area) {
    const RefPtr<PopUpLayer> keep(this);
    if (area.contains("change"))
        showNewItem(TouchArea(area).exchangeItems());
    for (int flag : pendingFlagIDs)
        data()->setEnableFlag(flag);
    if (valueAt(area, "removeAfterUse").asBool()) {
        // The item shown now: after an exchange, the one the tap has just given.
        data()->removeItemWithID(data()->getShowingItemID());
        data()->setShowingItemID(0);
        removeFromParent();
    }
    if (valueAt(area, "needReload").asBool())
        data()->setNowBack(data()->getNowBack(), ReplaceTypeReload);
}

void PopUpLayer::showNewItem(std::optional<int> newItem) {
    if (!newItem)
        return;
    data()->setShowingItemID(*newItem);
    setAngle(0);
    for (CountUpLabel* label : std::exchange(labelList, {}))
        label->removeFromParent();
    // The new dials are laid out on the picture as it stands, before it shows the new item.
    loadData();
    itemSprite->setSpriteFrame(valueAt(itemData, "name").asString());
}

engine::LayerColor* PopUpLayer::createDisableLayer() {
    return MainSprite::createDisableLayer();
}

// Marks a rectangle in red for 0.3 seconds, after which the marker removes itself. A sprite is
// placed by its centre, so a rectangle at 100, 50 sized 40 by 20 puts it at 120, 60.
void PopUpLayer::addDebugSprite(engine::Rect rect) {
    engine::Sprite* marker = engine::Sprite::create();
    marker->setTextureRect(engine::Rect(0, 0, rect.size.width, rect.size.height));
    marker->setPosition(rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2);
    marker->setColor(engine::Color3B::RED);
    marker->setOpacity(150);
    addChild(marker, kBlockingZOrder);
    marker->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
}
