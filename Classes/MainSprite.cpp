#include "MainSprite.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "AdConstants.h"
#include "AdfurikunNativeManager.h"
#include "AnchorSprite.h"
#include "AnimateLayer.h"
#include "ChristmasActionManager.h"
#include "ClearScene.h"
#include "Common.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "DragSprite.h"
#include "EscapeDataManager.h"
#include "MainSpriteDelegate.h"
#include "OrderSprite.h"
#include "PopUpLayer.h"
#include "RotateSprite.h"
#include "SettingDataManager.h"
#include "SliderSprite.h"
#include "SwitchSprite.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

using engine::RefPtr;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;
using engine::ValueVector;

namespace {

constexpr const char* kPopUpName = "popup";
constexpr int kBlockingZOrder = 999;
constexpr int kTapParticleZOrder = 99;
constexpr float kParticleDelay = 0.2f;
constexpr float kAnswerDelay = 0.5f;
constexpr float kClearFadeSeconds = 5.0f;

DataManager* data() {
    return DataManager::sharedManager();
}

bool flagSet(int flagID) {
    return data()->getEnableFlagWithFlagID(flagID);
}

bool has(const ValueMap& map, const char* key) {
    return map.find(key) != map.end();
}

int intOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asInt();
}

std::string textOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asString();
}

const ValueMap& mapOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asValueMap();
}

const ValueVector& listOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asValueVector();
}

bool listHolds(const ValueVector& list, int value) {
    return std::any_of(list.begin(), list.end(), [value](const Value& v) { return v.asInt() == value; });
}

// An empty list counts as all set; a flag ID below 1 is never set.
bool allFlagsSet(const ValueVector& flagIDs) {
    return std::all_of(flagIDs.begin(), flagIDs.end(), [](const Value& id) { return flagSet(id.asInt()); });
}

// The leading decimal digits of the key from `position` on; 0 when there are none.
int indexFrom(const std::string& key, std::size_t position) {
    return position < key.size() ? static_cast<int>(engine::parseLeadingInteger(key.substr(position))) : 0;
}

// The one character at `position` as a digit; 0 when it is none or past the end.
int digitAt(const std::string& key, std::size_t position) {
    if (position >= key.size() || !std::isdigit(static_cast<unsigned char>(key[position])))
        return 0;
    return key[position] - '0';
}

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A solved code counts only while every flag its answer needs is set.
bool flagConditionHolds(const ValueMap& answer) {
    return !has(answer, "needFlagIDs") || data()->getEnableFlagWithFlagIDs(listOf(answer, "needFlagIDs"));
}

template <class T>
void retainInto(std::vector<T*>& list, T* piece) {
    piece->retain();
    list.push_back(piece);
}

template <class T>
void releaseAll(std::vector<T*>& list) {
    for (T* piece : std::exchange(list, {}))
        piece->release();
}

// The passcode made afresh from the pieces' states, in list order.
template <class Piece, class State>
void joinPasscode(const std::vector<Piece*>& pieces, State state) {
    data()->resetPasscode();
    for (Piece* piece : pieces)
        data()->appendPasscode(state(piece));
}

// A piece of the list by the index a key names; null, with a log line, when it names none.
template <class T>
T* pieceAt(const std::vector<T*>& list, int index, const std::string& key) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        engine::log("キー%sの部品がありません", key.c_str());
        return nullptr;
    }
    return list[index];
}

// A temporary or other flag named by the area's map under `key` whose value is not listed.
bool flagValueRefused(const ValueMap& area, const char* key, bool otherFlag) {
    if (!has(area, key))
        return false;
    const ValueMap& need = mapOf(area, key);
    const std::string name = textOf(need, "key");
    const int value = (otherFlag ? data()->getOtherFlag(name) : data()->getTemporaryFlag(name)).asInt();
    return !listHolds(listOf(need, "values"), value);
}

}  // namespace

// ---- object -------------------------------------------------------------------------------

MainSprite* MainSprite::create(engine::Rect rect) {
    return engine::createAutoreleased<MainSprite>(rect);
}

MainSprite::MainSprite() = default;

MainSprite::~MainSprite() {
    engine::log("mainを解放");
    releaseAll(labelList);
    releaseAll(switchList);
    releaseAll(orderList);
    releaseAll(rotateList);
    releaseAll(dragList);
    releaseAll(sliderList);
    releaseAll(particleList);
}

bool MainSprite::init(engine::Rect rect) {
    if (!initWithSpriteFrameName(format("back_%d.png", data()->getNowBack())))
        return false;
    setPosition(rect.origin);
    setEnable(true);
    setLocalZOrder(0);
    const engine::Size& picture = getContentSize();
    setScale(rect.size.width / picture.width, rect.size.height / picture.height);
    setCascadeOpacityEnabled(true);
    loadData(true);
    addEventListner();
    return true;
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

engine::Vec2 MainSprite::contentCentre() const {
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

engine::Sprite* MainSprite::addPicture(const std::string& frame, int zOrder, bool named) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame);
    if (!picture)
        return nullptr;
    picture->setPosition(contentCentre());
    if (named)
        picture->setName(frame);
    addChild(picture, zOrder);
    return picture;
}

// ---- build --------------------------------------------------------------------------------

void MainSprite::loadData(bool withSound) {
    touchDataArray = data()->sharedTouchDataArray();
    data()->resetPasscode();
    addSupplements();
    backCustomAction(withSound);
}

void MainSprite::addSupplements() {
    addFlagSupplements();
    addTemporarySupplements();
    addOtherFlagSupplements();
    addMysterySupplements();
    addLabelSupplements();
    addSwitchSupplements();
    addRotateSupplements();
    addInputSupplements();
    addOrderSupplements();
    addAnchorSupplements();
    addDragSupplements();
    addSliderSupplements();
    runAction(engine::Sequence::create(engine::DelayTime::create(kParticleDelay),
                                       engine::CallFunc::create([this] { addParticle(); })));
}

void MainSprite::addFlagSupplements() {
    std::vector<std::string> removed;
    for (const auto& [key, frames] : data()->removeSupplementsMapView()) {
        if (flagSet(static_cast<int>(engine::parseLeadingInteger(key)))) {
            for (const Value& frame : frames.asValueVector())
                removed.push_back(frame.asString());
        }
    }
    const ValueVector& covers = data()->coverNamesView();
    const ValueMap& supplements = data()->supplementsMapView();
    struct Entry {
        int id;
        const ValueVector* frames;
    };
    std::vector<Entry> entries;
    for (const auto& [key, frames] : supplements) {
        const int id = static_cast<int>(engine::parseLeadingInteger(key));
        if (id == 0 || flagSet(id))
            entries.push_back({id, &frames.asValueVector()});
    }
    // Lower flag IDs lie under higher ones whatever the map's order; one list keeps its order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.id < b.id; });
    for (const Entry& entry : entries) {
        for (const Value& item : *entry.frames) {
            const std::string& frame = item.asString();
            if (std::find(removed.begin(), removed.end(), frame) != removed.end())
                continue;
            int zOrder = 0;
            if (std::any_of(covers.begin(), covers.end(),
                            [&](const Value& cover) { return cover.asString() == frame; })) {
                engine::log("カバー追加");
                zOrder = 1;
            }
            addPicture(frame, zOrder, true);
        }
    }
}

void MainSprite::addTemporarySupplements() {
    for (const Value& item : data()->temporarySupplementsView()) {
        const ValueMap& entry = item.asValueMap();
        const int value = data()->getTemporaryFlag(textOf(entry, "key")).asInt();
        if (has(entry, "disableFlagID") && flagSet(intOf(entry, "disableFlagID")))
            continue;
        if (has(entry, "needFlagID") && !flagSet(intOf(entry, "needFlagID")))
            continue;
        if (!listHolds(listOf(entry, "values"), value))
            continue;
        std::string frame = textOf(entry, "name");
        if (valueAt(entry, "dynamic").asBool())
            frame += format("_%d.png", value);
        addPicture(frame, 0, true);
    }
}

void MainSprite::addOtherFlagSupplements() {
    for (const Value& item : data()->otherFlagSupplementsView()) {
        const ValueMap& entry = item.asValueMap();
        if (data()->getOtherFlag(textOf(entry, "key")).asInt() != intOf(entry, "value"))
            continue;
        const int zOrder = intOf(entry, "zOrder");
        addPicture(textOf(entry, "name"), zOrder, true);
    }
}

void MainSprite::addParticle() {
    const float width = getContentSize().width;
    const float height = getContentSize().height;
    for (const Value& item : data()->particleView()) {
        const ValueMap& entry = item.asValueMap();
        const int disable = intOf(entry, "disableFlagID");
        const int need = intOf(entry, "needFlagID");
        if ((disable != 0 && flagSet(disable)) || (need != 0 && !flagSet(need)))
            continue;
        engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(textOf(entry, "name"));
        if (!particle)
            continue;
        particle->setAutoRemoveOnFinish(true);
        particle->resetSystem();
        particle->setPosition(valueAt(entry, "x").asFloat() * width, valueAt(entry, "y").asFloat() * height);
        applyParticleEntry(particle, entry);
        retainInto(particleList, particle);
        addChild(particle);
    }
}

void MainSprite::applyParticleEntry(engine::ParticleSystem* particle, const ValueMap& entry) const {
    const float width = getContentSize().width;
    auto real = [&entry](const char* key) { return valueAt(entry, key).asFloat(); };
    if (has(entry, "max"))
        particle->setTotalParticles(intOf(entry, "max"));
    if (has(entry, "startSize"))
        particle->setStartSize(real("startSize") * width);
    if (has(entry, "finishSize"))
        particle->setEndSize(real("finishSize") * width);
    if (has(entry, "lifeSpan"))
        particle->setLife(real("lifeSpan"));
    if (has(entry, "speed"))
        particle->setSpeed(real("speed") * width);
    if (has(entry, "var_x"))
        particle->setPosVar(engine::Vec2(real("var_x") * width, real("var_y") * width));
    if (has(entry, "gravity_x"))
        particle->setGravity(engine::Vec2(real("gravity_x") * width, -real("gravity_y") * width));
    if (has(entry, "startColorAlpha")) {
        particle->setStartColor(engine::Color4F(real("startColorRed"), real("startColorGreen"),
                                                real("startColorBlue"), real("startColorAlpha")));
    }
    if (has(entry, "angle"))
        particle->setAngle(real("angle"));
}

// ---- puzzle groups and minigame pictures --------------------------------------------------

void MainSprite::addMysterySupplements() {
    if (!data()->isPlayingMinigame())
        return;
    const ValueMap& record = data()->backDataView();
    std::vector<int> ids;
    if (has(record, "mysteryID")) {
        ids.push_back(intOf(record, "mysteryID"));
    } else {
        for (const Value& id : listOf(record, "mysteryIDs"))
            ids.push_back(id.asInt());
    }
    const std::string view = format("%d", data()->getNowBack());
    for (int id : ids) {
        const ValueMap mystery = data()->getMysteryMap(id);
        const ValueMap& entry = mapOf(mapOf(mystery, "supplements"), view.c_str());
        if (has(entry, "needOtherFlag")) {
            const ValueMap& need = mapOf(entry, "needOtherFlag");
            if (data()->getOtherFlag(textOf(need, "key")).asInt() != intOf(need, "value")) {
                engine::log("間違いsup 必要flag不足");
                continue;
            }
        }
        // A real z is cut toward zero, and one past the int range stops at its end.
        int zOrder = intOf(entry, "zOrder");
        for (const std::string& frame : mysteryPictureNames(entry))
            addPicture(frame, zOrder, true);
        if (has(entry, "zOrderCorrect"))
            zOrder = intOf(entry, "zOrderCorrect");
        const std::string correct = textOf(entry, "correctName");
        if (flagSet(intOf(mystery, "enFlagID")) && !correct.empty())
            addPicture(correct, zOrder, false);
    }
}

std::vector<std::string> MainSprite::mysteryPictureNames(const ValueMap& entry) {
    std::vector<std::string> names;
    if (!textOf(entry, "name").empty())
        names.push_back(textOf(entry, "name"));
    for (const Value& name : listOf(entry, "names"))
        names.push_back(name.asString());
    return names;
}

void MainSprite::addLabelSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("label");
    const Value& answer = valueAt(group, "answer");
    for (const Value& item : listOf(group, "labels")) {
        const ValueMap& entry = item.asValueMap();
        if (has(entry, "needFlagID") && !flagSet(intOf(entry, "needFlagID")))
            continue;
        if (has(entry, "removeFlagID") && flagSet(intOf(entry, "removeFlagID")))
            continue;
        CountUpLabel* label = CountUpLabel::create(entry, answer, getContentSize(), CountLabelTypeView,
                                                   static_cast<int>(labelList.size()));
        if (!label) {
            engine::log("ダイアルを作れません");
            continue;
        }
        label->setPlaySE(textOf(group, "playSE"));
        if (has(entry, "zOrder")) {
            engine::log("zOrderが指定されていたので%dをセットします。", intOf(entry, "zOrder"));
            label->setLocalZOrder(intOf(entry, "zOrder"));
        }
        addChild(label, label->getLocalZOrder());
        retainInto(labelList, label);
    }
}

void MainSprite::addSwitchSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("switch");
    if (flagSet(intOf(group, "removeFlagID")))
        return;
    if (intOf(group, "needFlagID") >= 1 && !flagSet(intOf(group, "needFlagID")))
        return;
    const std::string stem = textOf(group, "name");
    for (const Value& item : listOf(group, "sprites")) {
        const int number = static_cast<int>(switchList.size());
        SwitchSprite* piece = SwitchSprite::create(item.asValueMap(), valueAt(group, "answer"),
                                                   stem + format("_%d", number), number);
        if (!piece) {
            engine::log("スイッチを作れません");
            continue;
        }
        piece->setPosition(contentCentre());
        if (piece->getPlaySE().empty())
            piece->setPlaySE(textOf(group, "playSE"));
        addChild(piece, has(group, "zOrder") ? intOf(group, "zOrder") : 0);
        retainInto(switchList, piece);
    }
}

void MainSprite::addRotateSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("rotate");
    for (const Value& item : listOf(group, "sprites")) {
        const ValueMap& entry = item.asValueMap();
        if (flagSet(intOf(entry, "removeFlagID")))
            continue;
        if (intOf(entry, "needFlagID") != 0 && !flagSet(intOf(entry, "needFlagID")))
            continue;
        RotateSprite* piece =
            RotateSprite::create(entry, valueAt(group, "answer"), static_cast<int>(rotateList.size()));
        if (!piece) {
            engine::log("回転部品を作れません");
            continue;
        }
        addChild(piece, piece->getLocalZOrder());
        retainInto(rotateList, piece);
    }
}

void MainSprite::addInputSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("input");
    if (!valueAt(group, "defaultAdd").asBool())
        return;
    for (const auto& [character, frame] : mapOf(group, "animateSupplements"))
        addPicture(frame.asString(), 0, true);
}

void MainSprite::addOrderSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("order");
    if (flagSet(intOf(group, "removeFlagID")))
        return;
    for (const Value& item : listOf(group, "sprites")) {
        OrderSprite* piece =
            OrderSprite::create(item.asValueMap(), valueAt(group, "answer"), textOf(group, "name"),
                                static_cast<int>(orderList.size()), getContentSize());
        if (!piece) {
            engine::log("並べ替え部品を作れません");
            continue;
        }
        piece->setPosition(contentCentre());
        piece->setDefaultPos(contentCentre());
        piece->setPlaySE(textOf(group, "playSE"));
        piece->setSelectedZOrder(intOf(group, "selectedZorder"));
        addChild(piece, piece->getLocalZOrder());
        retainInto(orderList, piece);
    }
}

bool MainSprite::skippedByFlags(const ValueMap& entry) {
    if (flagSet(intOf(entry, "removeFlagID")))
        return true;
    return has(entry, "needFlagIDs") && !allFlagsSet(listOf(entry, "needFlagIDs"));
}

void MainSprite::addAnchorSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("anchor");
    for (const Value& item : listOf(group, "sprites")) {
        const ValueMap& entry = item.asValueMap();
        if (skippedByFlags(entry))
            continue;
        const engine::Vec2 anchor(valueAt(entry, "x").asFloat(), valueAt(entry, "y").asFloat());
        if (AnchorSprite* picture = AnchorSprite::create(anchor, getContentSize(), textOf(entry, "name")))
            addChild(picture);
    }
}

void MainSprite::addDragSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("drag");
    for (const Value& item : listOf(group, "sprites")) {
        const ValueMap& entry = item.asValueMap();
        if (skippedByFlags(entry))
            continue;
        DragSprite* piece = DragSprite::create(entry, getContentSize());
        if (!piece) {
            engine::log("ドラッグ部品を作れません");
            continue;
        }
        retainInto(dragList, piece);
        addChild(piece);
    }
}

void MainSprite::addSliderSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("slider");
    if (flagSet(intOf(group, "removeFlagID")))
        return;
    const ValueVector& sprites = listOf(group, "sprites");
    for (std::size_t number = 0; number < sprites.size(); ++number) {
        SliderSprite* piece = SliderSprite::create(sprites[number].asValueMap(), valueAt(group, "answer"),
                                                   textOf(group, "name"), static_cast<int>(number));
        if (!piece) {
            engine::log("スライダーを作れません");
            continue;
        }
        if (piece->getPlaySE().empty())
            piece->setPlaySE(textOf(group, "playSE"));
        addChild(piece, piece->getLocalZOrder());
        retainInto(sliderList, piece);
    }
}

// ---- view changes -------------------------------------------------------------------------

void MainSprite::warp(int back, ReplaceType type) {
    const RefPtr<MainSprite> keep(this);
    data()->setNowBack(back, type);
    if (type == ReplaceTypeReload)
        showPanelAd();
}

void MainSprite::reloadSprite(bool withSound, ReplaceType type) {
    const RefPtr<MainSprite> keep(this);
    if (type == ReplaceTypeReload || !delegate) {
        if (type != ReplaceTypeReload)
            engine::log("デリゲートがないのでその場で作り直します");
        rebuildInPlace(withSound);
    } else {
        for (engine::ParticleSystem* particle : particleList)
            particle->removeFromParent();
        delegate->changeMainSprite(type);
    }
    AdfurikunNativeManager::getInstance()->hideNativeAd();
}

void MainSprite::rebuildInPlace(bool withSound) {
    const std::vector<engine::Node*> children = getChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        if ((*child)->getName() != kPopUpName)
            removeChild(*child, true);
    }
    stopAllActions();
    liftActionLayers();
    releaseAll(labelList);
    releaseAll(switchList);
    releaseAll(orderList);
    releaseAll(rotateList);
    releaseAll(dragList);
    releaseAll(sliderList);
    releaseAll(particleList);
    // The new back picture first, so that the overlays are centred on its size.
    setSpriteFrame(format("back_%d.png", data()->getNowBack()));
    loadData(withSound);
}

void MainSprite::addNewItem(int itemID) {
    Common::playSE("p.mp3");
    if (data()->findItemWithItemID(itemID))
        return;
    data()->setShowingItemID(itemID);
    data()->addNewItem(itemID);
    showPopUp();
}

void MainSprite::showPopUp() {
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    PopUpLayer* popUp = PopUpLayer::create();
    if (!popUp)
        return;
    const engine::Size box = getBoundingBox().size;
    popUp->setMainRect(engine::Rect(getPosition(), box));
    popUp->setTouchThroughRect(engine::Rect(0, getPositionY() + box.height / 2, box.width, 4294967296.0f));
    popUp->setName(kPopUpName);
    if (!getParent()) {
        engine::log("ビューに親がないのでアイテムを表示できません");
        return;
    }
    getParent()->addChild(popUp);
}

engine::LayerColor* MainSprite::createDisableLayer() {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    layer->setLocalZOrder(kBlockingZOrder);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

engine::LayerColor* MainSprite::addActionLayer() {
    engine::LayerColor* layer = createDisableLayer();
    if (getParent())
        getParent()->addChild(layer, kBlockingZOrder);
    actionLayers_.emplace_back(layer);
    return layer;
}

void MainSprite::liftActionLayer(engine::LayerColor* layer) {
    layer->removeFromParent();
    auto found = std::find(actionLayers_.begin(), actionLayers_.end(), layer);
    if (found != actionLayers_.end())
        actionLayers_.erase(found);
}

void MainSprite::liftActionLayers() {
    // The waits that stopped actions would have ended must not block the play scene for good.
    for (const RefPtr<engine::LayerColor>& layer : std::exchange(actionLayers_, {}))
        layer->removeFromParent();
}

void MainSprite::cleanup() {
    liftActionLayers();
    engine::Sprite::cleanup();
}

void MainSprite::delayAndCallBack(float delay, std::function<void(engine::Node*)> callback) {
    RefPtr<engine::LayerColor> layer(addActionLayer());
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this, layer, callback] {
                                           liftActionLayer(layer.get());
                                           if (callback)
                                               callback(nullptr);
                                       })));
}

void MainSprite::addDebugSprite(engine::Rect rect) {
    const float scaleX = getScaleX();
    const float scaleY = getScaleY();
    engine::Sprite* marker = engine::Sprite::create();
    marker->setTextureRect(engine::Rect(0, 0, rect.size.width / scaleX, rect.size.height / scaleY));
    marker->setPosition((rect.origin.x + rect.size.width / 2) / scaleX,
                        (rect.origin.y + rect.size.height / 2) / scaleY);
    marker->setColor(engine::Color3B::RED);
    marker->setOpacity(150);
    addChild(marker);
    marker->runAction(engine::Sequence::create(engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
}

// ---- entry action and panel ad ------------------------------------------------------------

void MainSprite::backCustomAction(bool withSound) {
    const ValueMap& record = data()->backDataView();
    if (withSound) {
        if (has(record, "playSEWithFlag")) {
            const ValueMap& withFlag = mapOf(record, "playSEWithFlag");
            if (flagSet(intOf(withFlag, "flag")))
                Common::playSE(textOf(withFlag, "name").c_str());
        } else if (has(record, "playSE")) {
            Common::playSE(textOf(record, "playSE").c_str());
        }
    }
    if (has(record, "customActionKey"))
        ChristmasActionManager::getInstance()->backAction(textOf(record, "customActionKey"), this);
}

void MainSprite::showPanelAd() {
    const ValueMap record = data()->getPanelData();
    if (record.empty())
        return;
    for (const Value& flag : listOf(record, "needFlags")) {
        if (!flagSet(flag.asInt())) {
            engine::log("必要フラグ不足によるパネル広告表示不可");
            return;
        }
    }
    for (const Value& flag : listOf(record, "removeFlags")) {
        if (flagSet(flag.asInt())) {
            engine::log("広告表示終了のフラグが立っているのでパネル広告表示不可");
            return;
        }
    }
    const float width = getContentSize().width;
    const float height = getContentSize().height;
    // The ad keeps its own shape: its height is 0.6 of its width on screen.
    const float adWidth = width * valueAt(record, "width").asFloat() * getScaleX();
    const engine::Size size(adWidth, adWidth * 0.6f);
    const engine::Vec2 corner = convertToWorldSpace(
        engine::Vec2(width * valueAt(record, "x").asFloat(), height * valueAt(record, "y").asFloat()));
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    const float sceneHeight =
        scene ? scene->getContentSize().height : engine::Director::getInstance()->getWinSize().height;
    const engine::Vec2 origin(corner.x, sceneHeight - corner.y);
    engine::log("パネル広告を表示します");
    std::string unit;
    if (has(record, "IDKey") && Common::localize("", "ja") == "ja") {
        const std::string slot =
            EscapeDataManager::getInstance()->getPlayTitleName() + "_" + textOf(record, "IDKey");
        unit = AdConstants::getPanelID(slot.c_str());
    } else {
        unit = engine::Settings::getInstance()->getString(AdConstants::kNativeMovieAppIdKey);
    }
    AdfurikunNativeManager::getInstance()->showNativeAd(unit.c_str(), origin, size);
}

// ---- taps ---------------------------------------------------------------------------------

engine::Vec2 MainSprite::viewPoint(const engine::Vec2& touch) const {
    return engine::Vec2(touch.x, touch.y - (getPositionY() - getBoundingBox().size.height / 2));
}

void MainSprite::addEventListner() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { dragAction(false, touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        if (touch->getID() == claimedTouchID_)
            claimedTouchID_ = kNoTouch;
        touchEnded();
    };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event*) {
        if (touch->getID() == claimedTouchID_)
            claimedTouchID_ = kNoTouch;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

bool MainSprite::touchBegan(engine::Touch* touch) {
    // One finger at a time: a second one would replace the taken area under the first.
    if (claimedTouchID_ != kNoTouch)
        return false;
    if (!getEnable())
        return false;
    touchedData.clear();
    priorityWarpData.clear();
    const engine::Vec2 point = viewPoint(touch->getLocation());
    const engine::Size box = getBoundingBox().size;
    if (!engine::Rect(0, 0, box.width, box.height).containsPoint(point))
        return false;
    addTapParticle(point);
    if (!takeArea(point, touch))
        return false;
    claimedTouchID_ = touch->getID();
    return true;
}

bool MainSprite::takeArea(const engine::Vec2& point, engine::Touch* touch) {
    if (!touchDataArray)
        return true;  // not built yet: no areas, as with an empty list
    const engine::Size box = getBoundingBox().size;
    for (const Value& item : *touchDataArray) {
        const ValueMap& area = item.asValueMap();
        const engine::Rect rect(
            box.width * valueAt(area, "x").asFloat(), box.height * valueAt(area, "y").asFloat(),
            box.width * valueAt(area, "width").asFloat(), box.height * valueAt(area, "height").asFloat());
        if (!rect.containsPoint(point))
            continue;
        if (has(area, "priorityWarp") && flagSet(intOf(mapOf(area, "priorityWarp"), "flag"))) {
            priorityWarpData = mapOf(area, "priorityWarp");
            return true;
        }
        if (checkTouchEnable(area)) {
            touchStartPoint = point;
            touchedData = area;
            dragAction(true, touch);
            return true;
        }
        if (!valueAt(area, "touchThrough").asBool())
            return false;
        engine::log("タッチ検索続行");
    }
    return true;
}

bool MainSprite::refuseTouch(const ValueMap& area, const char* logLine, bool feedback) {
    engine::log("%s", logLine);
    if (feedback)
        disableAction(area);
    return false;
}

bool MainSprite::checkTouchEnable(const ValueMap& area) {
    const int disable = intOf(area, "disableFlagID");
    if (disable > 0 && flagSet(disable))
        return refuseTouch(area, "disableフラグによるタッチ不可", true);
    if (has(area, "disableFlagIDs") && allFlagsSet(listOf(area, "disableFlagIDs")))
        return refuseTouch(area, "disableフラグsによるタッチ不可", false);
    if (has(area, "needFlagIDs") && !allFlagsSet(listOf(area, "needFlagIDs")))
        return refuseTouch(area, "必要フラグ不足によるタッチ不可", true);
    if (has(area, "needItemIDs") && !listHolds(listOf(area, "needItemIDs"), data()->getSelectedItemID()))
        return refuseTouch(area, "選択アイテム不良によるタッチ不可", true);
    if (flagValueRefused(area, "needTemporaryFlag", false))
        return refuseTouch(area, "temporaryフラグ不良によるタッチ不可", true);
    if (flagValueRefused(area, "needOtherFlag", true))
        return refuseTouch(area, "その他フラグ不良によるタッチ不可", true);
    if (has(area, "mysteryID") && !data()->isPlayingMinigame())
        return refuseTouch(area, "間違い探し中でない。によるタッチ不可", false);
    return true;
}

void MainSprite::disableAction(const ValueMap& area) {
    if (has(area, "disableSE"))
        Common::playSE(textOf(area, "disableSE").c_str());
    if (!has(area, "disableSupplement"))
        return;
    RefPtr<engine::LayerColor> layer(addActionLayer());
    RefPtr<engine::Sprite> picture(
        engine::Sprite::createWithSpriteFrameName(textOf(area, "disableSupplement")));
    if (!picture) {
        liftActionLayer(layer.get());
        return;
    }
    picture->setPosition(contentCentre());
    picture->setOpacity(0);
    addChild(picture.get());
    runAction(engine::Sequence::create(
        engine::TargetedAction::create(picture.get(), engine::FadeIn::create(0.2f)),
        engine::DelayTime::create(0.1f), engine::CallFunc::create([this, layer, picture] {
            liftActionLayer(layer.get());
            picture->removeFromParent();
        })));
}

void MainSprite::addTapParticle(engine::Vec2 point) {
    if (!SettingDataManager::sharedManager()->getShowTapImage())
        return;
    engine::ParticleSystem* particle = engine::ParticleSystemQuad::create("particle_wave.plist");
    if (!particle)
        return;
    particle->setAutoRemoveOnFinish(true);
    particle->resetSystem();
    particle->setStartSize(0.1f * getContentSize().width);
    particle->setEndSize(0.2f * particle->getStartSize());
    particle->setPosition(point.x / getScaleX(), point.y / getScaleY());
    addChild(particle, kTapParticleZOrder);
}

void MainSprite::dragAction(bool down, engine::Touch* touch) {
    const std::string key = textOf(touchedData, "customActionKey");
    if (!Common::hasPrefix(key, "drag") || dragList.empty())
        return;
    DragSprite* piece = pieceAt(dragList, digitAt(key, 5), key);
    if (!piece)
        return;
    piece->stopAllActions();
    if (down) {
        piece->runAction(engine::MoveBy::create(0.1f, piece->getSelectedDistance()));
        return;
    }
    const engine::Vec2 point = viewPoint(touch->getLocation());
    const engine::Vec2 start = piece->getDefaultPosition();
    const engine::Vec2 lift = piece->getSelectedDistance();
    const float x = start.x + (point.x - touchStartPoint.x) / getScaleX() + lift.x;
    const float y = start.y + (point.y - touchStartPoint.y) / getScaleY() + lift.y;
    piece->setPosition(std::min(x, piece->getBorderRight()), std::max(y, piece->getBorderBottom()));
}

void MainSprite::touchEnded() {
    if (!priorityWarpData.empty()) {
        const ValueMap warpData = priorityWarpData;
        const int type = has(warpData, "replaceType") ? intOf(warpData, "replaceType") : ReplaceTypeFade;
        warp(intOf(warpData, "warp"), static_cast<ReplaceType>(type));
        if (has(warpData, "playSE"))
            Common::playSE(textOf(warpData, "playSE").c_str());
        return;
    }
    // What an earlier tap queued and never applied belongs to that tap, not to this one.
    pendingFlagIDs.clear();
    pendingItemIDs.clear();
    pendingWarps.clear();
    mysteryFound = false;
    if (has(touchedData, "playSE"))
        Common::playSE(textOf(touchedData, "playSE").c_str());
    runReleaseStep(1);
}

MainSprite::Callback MainSprite::whileShown(std::function<void()> step) {
    const RefPtr<MainSprite> self(this);
    return [self, step](engine::Ref*) {
        // A step that ends after the view was replaced must not work on the old view.
        if (!self->getParent()) {
            engine::log("ビューが外されたのでタップを終えます");
            return;
        }
        step();
    };
}

MainSprite::Callback MainSprite::releaseStep(int step) {
    return whileShown([this, step] { runReleaseStep(step); });
}

void MainSprite::runReleaseStep(int step) {
    switch (step) {
        case 1:
            manageCustomAction(textOf(touchedData, "customActionKey"), releaseStep(2));
            break;
        case 2:
            manageCustomAction(textOf(touchedData, "customActionKey_1"), releaseStep(3));
            break;
        case 3: {
            // The animation entry is read before the picture fades, and shown after it.
            const Value entry = data()->getAnimationData(intOf(touchedData, "animationID"));
            const bool hasRemove = has(touchedData, "removeAnimate");
            const ValueMap& remove = mapOf(touchedData, "removeAnimate");
            const float duration = hasRemove ? valueAt(remove, "duration").asFloat() : 1.0f;
            animateSupplement(textOf(remove, "name"), SupAnimateTypeRemove, duration,
                              whileShown([this, entry] { showAnimateLayer(entry, releaseStep(5)); }));
            break;
        }
        case 5:
            manageCustomAction(textOf(touchedData, "customActionKey_2"), releaseStep(6));
            break;
        case 6:
            manageMysteryAction(valueAt(touchedData, "mysteryID"), releaseStep(7));
            break;
        default:
            manageDataByTouch(touchedData);
            break;
    }
}

// ---- puzzle evaluation and room-script hand-off --------------------------------------------

void MainSprite::manageCustomAction(std::string key, Callback next) {
    if (key.empty()) {
        next(nullptr);
        return;
    }
    if (Common::hasPrefix(key, "input"))
        manageInput(key, std::move(next));
    else if (Common::hasPrefix(key, "rotate"))
        manageRotate(key, std::move(next));
    else if (Common::hasPrefix(key, "label"))
        manageLabel(key, std::move(next));
    else if (Common::hasPrefix(key, "switch"))
        manageSwitch(key, std::move(next));
    else if (Common::hasPrefix(key, "order"))
        manageOrder(key, std::move(next));
    else if (Common::hasPrefix(key, "drag"))
        manageDrag(key, std::move(next));
    else if (Common::hasPrefix(key, "slider"))
        manageSlider(key, std::move(next));
    else
        handToRoomScript(key, std::move(next));
}

void MainSprite::manageInput(const std::string& key, Callback next) {
    const std::string character = key.substr(key.size() - 1);
    const ValueMap group = data()->getCustomSupplementsMap("input");
    const int disable = intOf(group, "disableFlagID");
    const Value answer = valueAt(group, "answer");
    if (!textOf(group, "playSE").empty())
        Common::playSE(textOf(group, "playSE").c_str());
    data()->appendPasscode(character);
    engine::log("入力中 %s", data()->getPasscode().c_str());
    const std::string frame = valueAt(mapOf(group, "animateSupplements"), character).asString();
    const SupAnimateType type =
        valueAt(group, "defaultAdd").asBool() ? SupAnimateTypeHide : SupAnimateTypeShow;
    const RefPtr<MainSprite> self(this);
    animateSupplement(frame, type, 0.1f, [self, disable, answer, next](engine::Ref*) {
        if (flagSet(disable)) {
            engine::log("disable input");
            return;
        }
        if (answer.isNull())
            return;
        const ValueMap& code = answer.asValueMap();
        const std::string passcode = data()->getPasscode();
        if (flagConditionHolds(code) && passcode == textOf(code, "answer")) {
            self->manageAnswer(code, next);
        } else if (passcode.size() >= textOf(code, "answer").size()) {
            // A code as long as the answer, or longer, is wrong: start the keypad afresh.
            self->reloadSprite(false, ReplaceTypeReload);
        }
    });
}

void MainSprite::judgeCode(const char* logFormat, const Value& answer, Callback next) {
    engine::log(logFormat, data()->getPasscode().c_str());
    if (answer.isNull())
        return;
    const ValueMap& code = answer.asValueMap();
    if (flagConditionHolds(code) && data()->getPasscode() == textOf(code, "answer"))
        manageAnswer(code, std::move(next));
}

bool MainSprite::goesOnWhenDisabled(const ValueMap& group, const Callback& next) {
    if (!flagSet(intOf(group, "disableFlagID")))
        return false;
    next(nullptr);
    return true;
}

RefPtr<engine::LayerColor> MainSprite::blockTheView() {
    RefPtr<engine::LayerColor> layer(createDisableLayer());
    addChild(layer.get(), kBlockingZOrder);
    return layer;
}

void MainSprite::manageRotate(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("rotate");
    if (goesOnWhenDisabled(group, next))
        return;
    RotateSprite* piece = pieceAt(rotateList, indexFrom(key, 7), key);
    if (!piece)
        return;
    const RefPtr<engine::LayerColor> layer = blockTheView();
    if (!piece->getFlashFileName().empty())
        animateSupplement(piece->getFlashFileName(), SupAnimateTypeHide, 0.1f, nullptr);
    const RefPtr<MainSprite> self(this);
    const Value answer = valueAt(group, "answer");
    piece->rotate([self, layer, answer, next](engine::Ref*) {
        layer->removeFromParent();
        if (answer.isNull() || !flagConditionHolds(answer.asValueMap()))
            return;
        joinPasscode(self->rotateList, [](RotateSprite* each) { return format("%02d", each->getIndex()); });
        self->judgeCode("入力中rotateパスコード  %s", answer, next);
    });
}

void MainSprite::manageLabel(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("label");
    if (flagSet(intOf(group, "disableFlagID")))
        return;
    const int index = digitAt(key, key.size() - 1);
    if (index < static_cast<int>(labelList.size())) {
        labelList[index]->countUp();
        joinPasscode(labelList, [](CountUpLabel* label) { return label->getString(); });
    }
    judgeCode("入力中ラベルパスコード  %s", valueAt(group, "answer"), std::move(next));
}

void MainSprite::manageSwitch(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("switch");
    if (flagSet(intOf(group, "disableFlagID")))
        return;
    SwitchSprite* piece = pieceAt(switchList, indexFrom(key, 7), key);
    if (!piece)
        return;
    RefPtr<engine::LayerColor> layer(addActionLayer());
    const RefPtr<MainSprite> self(this);
    const Value answer = valueAt(group, "answer");
    piece->switching([self, layer, answer, next](engine::Ref*) {
        self->liftActionLayer(layer.get());
        joinPasscode(self->switchList, [](SwitchSprite* each) {
            return each->getEnabled() ? format("%d", each->getIndex()) : std::string();
        });
        self->judgeCode("入力中スイッチパスコード  %s", answer, next);
    });
}

void MainSprite::manageOrder(const std::string& key, Callback next) {
    if (orderList.empty())
        return;
    const ValueMap group = data()->getCustomSupplementsMap("order");
    const Value answer = valueAt(group, "answer");
    OrderSprite* piece = pieceAt(orderList, indexFrom(key, 6), key);
    if (!piece)
        return;
    int lifted = -1;
    for (OrderSprite* each : orderList) {
        if (each->getIsSelected()) {
            lifted = each->getNumber();
            break;
        }
    }
    if (flagSet(intOf(group, "disableFlagID")))
        return;
    if (lifted == -1) {
        if (!piece->useItem(valueAt(group, "setItem")))
            piece->up();
    } else if (lifted == indexFrom(key, 6)) {
        piece->down();
    } else if (OrderSprite* other = pieceAt(orderList, lifted, key)) {
        const int index = other->getIndex();
        other->change(piece->getIndex());
        piece->change(index);
    }
    if (answer.isNull() || !flagConditionHolds(answer.asValueMap()))
        return;
    joinPasscode(orderList, [](OrderSprite* each) { return format("%d", each->getIndex()); });
    engine::log("入力中パス %s", data()->getPasscode().c_str());
    const ValueMap& code = answer.asValueMap();
    if (data()->getPasscode() != textOf(code, "answer"))
        return;
    const std::string sound = textOf(code, "playSE");
    const int flag = intOf(code, "enFlagID");
    const RefPtr<MainSprite> self(this);
    delayAndCallBack(kAnswerDelay, [self, sound, flag, next](engine::Node*) {
        if (!sound.empty())
            Common::playSE(sound.c_str());
        if (flag > 0)
            self->pendingFlagIDs.push_back(flag);
        next(nullptr);
    });
}

void MainSprite::manageDrag(const std::string& key, Callback next) {
    if (dragList.empty())
        return;
    DragSprite* piece = pieceAt(dragList, digitAt(key, 5), key);
    if (!piece)
        return;
    auto putBack = [piece] {
        piece->stopAllActions();
        piece->setPosition(piece->getDefaultPosition());
    };
    if (!piece->getEndRect().containsPoint(piece->getPosition())) {
        putBack();
        return;
    }
    const ValueMap group = data()->getCustomSupplementsMap("drag");
    const Value& answer = valueAt(group, "answer");
    if (answer.isNull())
        return;
    engine::log("せいかいdrag");
    if (!flagConditionHolds(answer.asValueMap())) {
        putBack();
        return;
    }
    Common::playSE(textOf(group, "playSE").c_str());
    if (!piece->getEndFileName().empty()) {
        addPicture(piece->getEndFileName(), 0, false);
        piece->setOpacity(0);
    }
    manageAnswer(answer.asValueMap(), std::move(next));
}

void MainSprite::manageSlider(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("slider");
    if (goesOnWhenDisabled(group, next))
        return;
    SliderSprite* piece = pieceAt(sliderList, indexFrom(key, 7), key);
    if (!piece)
        return;
    const RefPtr<engine::LayerColor> layer = blockTheView();
    const RefPtr<MainSprite> self(this);
    const Value answer = valueAt(group, "answer");
    piece->slide([self, layer, answer, next](engine::Ref*) {
        layer->removeFromParent();
        if (answer.isNull())
            return;
        if (!flagConditionHolds(answer.asValueMap())) {
            engine::log("フラグ不足");
            return;
        }
        joinPasscode(self->sliderList, [](SliderSprite* each) { return format("%d", each->getPosIndex()); });
        self->judgeCode("入力中パス %s", answer, next);
    });
}

void MainSprite::handToRoomScript(const std::string& key, Callback next) {
    RefPtr<engine::LayerColor> layer(createDisableLayer());
    if (getParent())
        getParent()->addChild(layer.get(), kBlockingZOrder);
    ChristmasActionManager::getInstance()->touchAction(key, this, [layer, next](bool done) {
        layer->removeFromParent();
        if (done)
            next(nullptr);
    });
}

void MainSprite::manageAnswer(ValueMap answer, Callback next) {
    if (intOf(answer, "enFlagID") != 0)
        pendingFlagIDs.push_back(intOf(answer, "enFlagID"));
    const std::string sound = textOf(answer, "playSE");
    if (intOf(answer, "warpID") != 0) {
        const int type = has(answer, "replaceType") ? intOf(answer, "replaceType") : ReplaceTypeFade;
        pendingWarps.push_back(Warp{intOf(answer, "warpID"), static_cast<ReplaceType>(type)});
    }
    for (const Value& item : listOf(answer, "removeItemIDs"))
        data()->removeItemWithID(item.asInt());
    delayAndCallBack(kAnswerDelay, [sound, next](engine::Node*) {
        Common::playSE(sound.c_str());
        next(nullptr);
    });
}

// ---- overlay animations -------------------------------------------------------------------

void MainSprite::animateSupplement(std::string name, SupAnimateType type, float duration, Callback next) {
    if (name.empty()) {
        if (next)
            next(nullptr);
        return;
    }
    RefPtr<engine::LayerColor> layer(addActionLayer());
    RefPtr<engine::Node> picture;
    if (type == SupAnimateTypeHide || type == SupAnimateTypeRemove)
        picture = getChildByName(name);
    else
        picture = addPicture(name, 0, false);
    if (!picture) {
        engine::log("アニメーションする画像%sがありません", name.c_str());
        liftActionLayer(layer.get());
        if (next)
            next(nullptr);
        return;
    }
    engine::FiniteTimeAction* wait = nullptr;
    if (type == SupAnimateTypeHide) {
        picture->setOpacity(0);
        wait = engine::DelayTime::create(duration);
    } else if (type == SupAnimateTypeRemove) {
        wait = engine::TargetedAction::create(picture.get(), engine::FadeOut::create(duration));
    } else {
        wait = engine::DelayTime::create(duration);
    }
    runAction(engine::Sequence::create(wait, engine::CallFunc::create([this, layer, picture, type, next] {
                                           liftActionLayer(layer.get());
                                           if (type == SupAnimateTypeHide)
                                               picture->setOpacity(255);
                                           else
                                               picture->removeFromParent();
                                           if (next)
                                               next(nullptr);
                                       })));
}

void MainSprite::showAnimateLayer(Value entry, Callback next) {
    if (entry.isNull()) {
        next(nullptr);
        return;
    }
    for (const Value& flag : listOf(entry.asValueMap(), "needFlagIDs")) {
        if (!flagSet(flag.asInt())) {
            next(nullptr);
            return;
        }
    }
    const engine::Rect rect(getPosition(), getBoundingBox().size);
    AnimateLayer* layer =
        AnimateLayer::create(entry.asValueMap(), rect, this, [next](engine::Ref*) { next(nullptr); });
    if (!layer || !getParent()) {
        engine::log("アニメーションを表示できません");
        next(nullptr);
        return;
    }
    layer->setLocalZOrder(kBlockingZOrder);
    layer->setNode(this);
    getParent()->addChild(layer, kBlockingZOrder);
}

// ---- data effects and minigame differences ------------------------------------------------

void MainSprite::manageMysteryAction(Value mysteryID, Callback next) {
    if (mysteryID.isNull()) {
        next(nullptr);
        return;
    }
    RefPtr<engine::LayerColor> layer(addActionLayer());
    const ValueMap mystery = data()->getMysteryMap(mysteryID.asInt());
    const int flag = intOf(mystery, "enFlagID");
    const ValueMap entry = mapOf(mapOf(mystery, "supplements"), format("%d", data()->getNowBack()).c_str());
    engine::FiniteTimeAction* blink = mysteryBlink(entry);
    if (flagSet(flag)) {
        runAction(engine::Sequence::create(
            blink, engine::CallFunc::create([this, layer] { liftActionLayer(layer.get()); })));
        return;
    }
    engine::log("間違いを発見");
    mysteryFound = true;
    Common::playSE("pinpon.mp3");
    pendingFlagIDs.push_back(flag);
    int zOrder = 0;
    if (has(entry, "zOrderCorrect"))
        zOrder = intOf(entry, "zOrderCorrect");
    else if (has(entry, "zOrder"))
        zOrder = intOf(entry, "zOrder");
    const std::string correct = textOf(entry, "correctName");
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), blink,
                                       engine::DelayTime::create(0.3f),
                                       engine::CallFunc::create([this, layer, correct, zOrder, next] {
                                           liftActionLayer(layer.get());
                                           if (!correct.empty() && !getChildByName(correct))
                                               addPicture(correct, zOrder, true);
                                           next(nullptr);
                                       })));
}

engine::FiniteTimeAction* MainSprite::mysteryBlink(const ValueMap& entry) {
    std::vector<engine::FiniteTimeAction*> blinks;
    for (const std::string& name : mysteryPictureNames(entry)) {
        if (engine::Node* picture = getChildByName(name)) {
            blinks.push_back(engine::TargetedAction::create(
                picture, engine::Repeat::create(engine::Sequence::create(engine::FadeOut::create(0.2f),
                                                                         engine::FadeIn::create(0.3f)),
                                                2)));
        }
    }
    const std::string flashName = textOf(entry, "flashName");
    engine::Node* flash = flashName.empty() ? nullptr : getChildByName(flashName);
    if (!flash && !flashName.empty()) {
        if ((flash = addPicture(flashName, 0, false)))
            flash->setOpacity(0);
    }
    if (flash) {
        blinks.push_back(engine::TargetedAction::create(
            flash,
            engine::Sequence::create(
                engine::Repeat::create(
                    engine::Sequence::create(engine::FadeIn::create(0.2f), engine::FadeOut::create(0.3f)), 2),
                engine::RemoveSelf::create())));
    }
    if (blinks.empty())
        return engine::DelayTime::create(0);
    return engine::Spawn::create(blinks);
}

void MainSprite::manageDataByTouch(ValueMap area) {
    const RefPtr<MainSprite> keep(this);
    if (intOf(area, "enFlagID") > 0)
        data()->setEnableFlag(intOf(area, "enFlagID"));
    for (int flag : std::exchange(pendingFlagIDs, {}))
        data()->setEnableFlag(flag);
    if (has(area, "enFlagIDWithOtherFlag")) {
        const ValueMap& withFlags = mapOf(area, "enFlagIDWithOtherFlag");
        if (allFlagsSet(listOf(withFlags, "flagIDs"))) {
            if (has(withFlags, "playSE"))
                Common::playSE(textOf(withFlags, "playSE").c_str());
            if (intOf(withFlags, "getItemID") > 0)
                pendingItemIDs.push_back(intOf(withFlags, "getItemID"));
            data()->setEnableFlag(intOf(withFlags, "enFlagID"));
        }
    }
    applyFlagEffects(area);
    applyItemEffects(area);
    if (mysteryFound && countMystery())
        return;
    bool rebuild = valueAt(area, "needReload").asBool();
    int item = intOf(area, "getItemID");
    if (item > 0 || !pendingItemIDs.empty()) {
        if (!pendingItemIDs.empty())
            item = std::exchange(pendingItemIDs, {}).front();
        addNewItem(item);
        rebuild = true;
    }
    if (rebuild)
        reloadSprite(false, ReplaceTypeReload);
    Warp target{intOf(area, "warpID"), ReplaceTypeFade};
    if (!pendingWarps.empty())
        target = std::exchange(pendingWarps, {}).front();
    else if (has(area, "replaceType"))
        target.type = static_cast<ReplaceType>(intOf(area, "replaceType"));
    if (target.back > 0) {
        if (has(area, "getItemID"))
            target.type = ReplaceTypeReload;
        warp(target.back, target.type);
    }
}

void MainSprite::applyFlagEffects(const ValueMap& area) {
    auto setTemporary = [](const ValueMap& flag) {
        data()->setTemporaryFlag(textOf(flag, "key"), intOf(flag, "value"));
    };
    if (has(area, "setTemporaryFlags")) {
        for (const Value& flag : listOf(area, "setTemporaryFlags"))
            setTemporary(flag.asValueMap());
    } else if (has(area, "setTemporaryFlag")) {
        setTemporary(mapOf(area, "setTemporaryFlag"));
    }
    if (has(area, "setOtherFlag")) {
        const ValueMap& flag = mapOf(area, "setOtherFlag");
        data()->setOtherFlag(textOf(flag, "key"), intOf(flag, "value"));
    }
}

void MainSprite::applyItemEffects(const ValueMap& area) {
    if (!has(area, "retainItemWithFlag") && !valueAt(area, "retainItemAfterUse").asBool() &&
        has(area, "needItemIDs"))
        data()->removeItemWithID(data()->getSelectedItemID());
    for (const Value& item : listOf(area, "removeItemIDs"))
        data()->removeItemWithID(item.asInt());
    if (has(area, "retainItemWithFlag")) {
        const ValueMap& retain = mapOf(area, "retainItemWithFlag");
        if (allFlagsSet(listOf(retain, "flagIDs"))) {
            for (const Value& item : listOf(retain, "itemIDs"))
                data()->removeItemWithID(item.asInt());
        }
    }
}

bool MainSprite::countMystery() {
    mysteryFound = false;
    data()->foundMystery();
    if (data()->getFoundMysteryCount() != intOf(data()->getMiniGameData(), "mysteryCount"))
        return false;
    Common::playBGM(data()->getBgmName(true).c_str());
    data()->resetMinigameData();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kClearFadeSeconds, ClearScene::createScene(), engine::Color3B::WHITE));
    // The play scene is leaving: nothing more is done on its view.
    return true;
}
