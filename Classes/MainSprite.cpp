#include "MainSprite.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "ActionKey.h"
#include "AdConstants.h"
#include "AdfurikunNativeManager.h"
#include "AnchorSprite.h"
#include "AnimateLayer.h"
#include "ClearScene.h"
#include "Common.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "DragSprite.h"
#include "EscapeDataManager.h"
#include "MainSpriteDelegate.h"
#include "OrderSprite.h"
#include "PopUpLayer.h"
#include "PuzzleEvaluation.h"
#include "RoomScripts.h"
#include "RotateSprite.h"
#include "SettingDataManager.h"
#include "SliderSprite.h"
#include "SwitchSprite.h"
#include "TouchArea.h"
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
constexpr int kTapParticleZOrder = 99;
constexpr float kParticleDelay = 0.2f;
constexpr float kClearFadeSeconds = 5.0f;

DataManager* data() {
    return DataManager::sharedManager();
}

bool flagSet(int flagID) {
    return data()->getEnableFlagWithFlagID(flagID);
}

int intOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asInt();
}

std::string textOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asString();
}

// The result is a reference into the map, so it holds only while that map lives. Code that goes on
// in a call-back must copy what it needs first.
const ValueMap& mapOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asValueMap();
}

const ValueVector& listOf(const ValueMap& map, const char* key) {
    return valueAt(map, key).asValueVector();
}

std::string format(const char* pattern, int value) {
    char text[64];
    // The pattern must take exactly one int. A text longer than 63 characters is cut, never
    // written past the buffer.
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

template <class T>
void retainInto(std::vector<T*>& list, T* piece) {
    // The lists hold raw pointers, so they take a reference of their own. A piece then stays valid
    // after it has left the view, until releaseAll gives that reference back.
    piece->retain();
    list.push_back(piece);
}

template <class T>
void releaseAll(std::vector<T*>& list) {
    // The list is emptied before the first release, so code that runs while a piece is destroyed
    // finds no dangling pointers in it, and a second call does nothing.
    for (T* piece : std::exchange(list, {}))
        piece->release();
}

}  // namespace

// ---- object -------------------------------------------------------------------------------

MainSprite* MainSprite::create(engine::Rect rect) {
    // The view comes autoreleased: the caller has to add it to a parent or retain it, or it goes
    // at the end of the frame.
    return engine::createAutoreleased<MainSprite>(rect);
}

MainSprite::MainSprite() = default;

// Gives back the references that retainInto took; the child tree holds its own and lets them go
// separately.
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

// Fails when the back picture of the current view has no frame; nothing else is set up then.
bool MainSprite::init(engine::Rect rect) {
    if (!initWithSpriteFrameName(format("back_%d.png", data()->getNowBack())))
        return false;
    // The origin is used as the position of the sprite's anchor. viewPoint and showPopUp count on
    // that being the vertical middle of the view, not its lower edge.
    setPosition(rect.origin);
    setEnable(true);
    setLocalZOrder(0);
    const engine::Size& picture = getContentSize();
    // The content size stays that of the picture and only the scale fits it to the rect. A picture
    // 640 wide in a rect 320 wide gets scale 0.5, so children are placed in picture units while
    // touches come in screen units, and 100 on screen is 200 for a child.
    setScale(rect.size.width / picture.width, rect.size.height / picture.height);
    // Without this a fade of the view would leave its overlays and pieces fully opaque.
    setCascadeOpacityEnabled(true);
    // The view has no parent yet at this point, so whatever the entry action starts from here
    // can't count on getParent().
    loadData(true);
    addEventListner();
    return true;
}

bool MainSprite::getEnable() const {
    return enable;
}

// Within this class it is asked only when a touch begins; a tap already taken runs on to its end.
void MainSprite::setEnable(bool value) {
    enable = value;
}

// As long as it is null, reloadSprite rebuilds the view in place whatever type of change is asked
// for.
void MainSprite::setDelegate(MainSpriteDelegate* value) {
    delegate = value;
}

// In picture units, before scaling. An overlay drawn at the full size of the back picture covers
// it exactly when centred here.
engine::Vec2 MainSprite::contentCentre() const {
    return engine::Vec2(getContentSize().width / 2, getContentSize().height / 2);
}

// With `named` the frame name becomes the node's name, which is how getChildByName finds the
// picture again for fading, hiding or blinking. Unnamed pictures can't be reached that way.
// Returns null when the frame doesn't exist; otherwise the view owns the picture.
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
    // Characters entered on an earlier view, or before a rebuild, must not count towards this
    // view's code.
    data()->resetPasscode();
    addSupplements();
    // Comes after the overlays so that the entry action finds the pictures and pieces in place;
    // only the particles follow later.
    backCustomAction(withSound);
}

// Pictures of equal z-order are drawn in the order they are added, so changing the order of these
// calls changes what covers what.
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
    // The wait runs as an action of this view, so stopping the view's actions or removing the view
    // also drops particles still to come.
    runAction(engine::Sequence::create(engine::DelayTime::create(kParticleDelay),
                                       engine::CallFunc::create([this] { addParticle(); })));
}

void MainSprite::addFlagSupplements() {
    std::vector<std::string> removed;
    // The frames withdrawn by a set flag are gathered first, because each may be listed in the
    // supplements under a different flag. If flag 12 is set and withdraws a frame, that frame is
    // left out even where flag 0 would show it.
    for (const auto& [key, frames] : data()->removeSupplementsMapView()) {
        if (flagSet(static_cast<int>(engine::parseLeadingInteger(key)))) {
            for (const Value& frame : frames.asValueVector())
                removed.push_back(frame.asString());
        }
    }
    const ValueVector& covers = data()->coverNamesView();
    const ValueMap& supplements = data()->supplementsMapView();
    // Parsed to a number, 9 sorts before 10, while as text keys they would come the other way
    // round. `frames` points into the supplements map and is used only within this method.
    struct Entry {
        int id;
        const ValueVector* frames;
    };
    std::vector<Entry> entries;
    for (const auto& [key, frames] : supplements) {
        const int id = static_cast<int>(engine::parseLeadingInteger(key));
        // Key 0 needs no flag: its frames belong to the view from the start.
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
            // A cover frame gets order 1, so it also lies over pictures at order 0 that are added
            // later by the other groups.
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
        if (entry.contains("disableFlagID") && flagSet(intOf(entry, "disableFlagID")))
            continue;
        if (entry.contains("needFlagID") && !flagSet(intOf(entry, "needFlagID")))
            continue;
        if (!TouchArea::listHolds(listOf(entry, "values"), value))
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
        // A flag ID of 0 stands for no condition here, so it must not reach the "not set" test,
        // which would leave the particle out.
        if ((disable != 0 && flagSet(disable)) || (need != 0 && !flagSet(need)))
            continue;
        engine::ParticleSystem* particle = engine::ParticleSystemQuad::create(textOf(entry, "name"));
        if (!particle)
            continue;
        particle->setAutoRemoveOnFinish(true);
        particle->resetSystem();
        // Positions are shares of the picture: x 0.25 on a picture 640 wide is 160.
        particle->setPosition(valueAt(entry, "x").asFloat() * width, valueAt(entry, "y").asFloat() * height);
        applyParticleEntry(particle, entry);
        // The particle removes itself from the view when it has run out. The list's reference
        // keeps the pointer usable for reloadSprite, which may ask for its removal once more.
        retainInto(particleList, particle);
        addChild(particle);
    }
}

void MainSprite::applyParticleEntry(engine::ParticleSystem* particle, const ValueMap& entry) const {
    const float width = getContentSize().width;
    auto real = [&entry](const char* key) { return valueAt(entry, key).asFloat(); };
    if (entry.contains("max"))
        particle->setTotalParticles(intOf(entry, "max"));
    if (entry.contains("startSize"))
        particle->setStartSize(real("startSize") * width);
    if (entry.contains("finishSize"))
        particle->setEndSize(real("finishSize") * width);
    if (entry.contains("lifeSpan"))
        particle->setLife(real("lifeSpan"));
    if (entry.contains("speed"))
        particle->setSpeed(real("speed") * width);
    if (entry.contains("var_x"))
        particle->setPosVar(engine::Vec2(real("var_x") * width, real("var_y") * width));
    if (entry.contains("gravity_x"))
        particle->setGravity(engine::Vec2(real("gravity_x") * width, -real("gravity_y") * width));
    if (entry.contains("startColorAlpha")) {
        particle->setStartColor(engine::Color4F(real("startColorRed"), real("startColorGreen"),
                                                real("startColorBlue"), real("startColorAlpha")));
    }
    if (entry.contains("angle"))
        particle->setAngle(real("angle"));
}

// ---- puzzle groups and minigame pictures --------------------------------------------------

void MainSprite::addMysterySupplements() {
    if (!data()->isPlayingMinigame())
        return;
    const ValueMap& record = data()->backDataView();
    std::vector<int> ids;
    if (record.contains("mysteryID")) {
        ids.push_back(intOf(record, "mysteryID"));
    } else {
        for (const Value& id : listOf(record, "mysteryIDs"))
            ids.push_back(id.asInt());
    }
    const std::string view = format("%d", data()->getNowBack());
    for (int id : ids) {
        const ValueMap mystery = data()->getMysteryMap(id);
        const ValueMap& entry = mapOf(mapOf(mystery, "supplements"), view.c_str());
        if (entry.contains("needOtherFlag")) {
            const ValueMap& need = mapOf(entry, "needOtherFlag");
            if (data()->getOtherFlag(textOf(need, "key")).asInt() != intOf(need, "value")) {
                engine::log("間違いsup 必要flag不足");
                continue;
            }
        }
        int zOrder = intOf(entry, "zOrder");
        for (const std::string& frame : mysteryPictureNames(entry))
            addPicture(frame, zOrder, true);
        if (entry.contains("zOrderCorrect"))
            zOrder = intOf(entry, "zOrderCorrect");
        const std::string correct = textOf(entry, "correctName");
        if (flagSet(intOf(mystery, "enFlagID")) && !correct.empty())
            addPicture(correct, zOrder, false);
    }
}

// Shared by the build and by mysteryBlink: the names returned here are also the node names, so the
// blink finds just the pictures that were added.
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
        if (entry.contains("needFlagID") && !flagSet(intOf(entry, "needFlagID")))
            continue;
        if (entry.contains("removeFlagID") && flagSet(intOf(entry, "removeFlagID")))
            continue;
        CountUpLabel* label = CountUpLabel::create(entry, answer, getContentSize(), CountLabelTypeView,
                                                   static_cast<int>(labelList.size()));
        if (!label) {
            engine::log("ダイアルを作れません");
            continue;
        }
        label->setPlaySE(textOf(group, "playSE"));
        if (entry.contains("zOrder")) {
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
        addChild(piece, group.contains("zOrder") ? intOf(group, "zOrder") : 0);
        retainInto(switchList, piece);
    }
}

void MainSprite::addRotateSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("rotate");
    for (const Value& item : listOf(group, "sprites")) {
        const ValueMap& entry = item.asValueMap();
        // Flags belong to the single piece here. One that is left out moves the numbers of the
        // following ones down, so the "rotate" keys and the answer have to fit the pieces that are
        // shown.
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
    // With defaultAdd the key pictures are part of the view, and manageInput blinks them off.
    // Without it nothing is added here, and manageInput shows the picture only for a moment.
    if (!valueAt(group, "defaultAdd").asBool())
        return;
    for (const auto& [character, frame] : mapOf(group, "animateSupplements"))
        addPicture(frame.asString(), 0, true);
}

void MainSprite::addOrderSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("order");
    // The group's removeFlagID is the one flag condition read for these pieces; it leaves out all
    // of them, and manageOrder then does nothing because its list is empty.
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
    return entry.contains("needFlagIDs") && !TouchArea::allFlagsSet(listOf(entry, "needFlagIDs"));
}

void MainSprite::addAnchorSupplements() {
    const ValueMap& group = data()->customSupplementsMapView("anchor");
    for (const Value& item : listOf(group, "sprites")) {
        const ValueMap& entry = item.asValueMap();
        if (skippedByFlags(entry))
            continue;
        const engine::Vec2 anchor(valueAt(entry, "x").asFloat(), valueAt(entry, "y").asFloat());
        // These pictures go into no list because no later step addresses them; the view alone owns
        // them.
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
        // The place in this list is the digit after "drag_" in an area's key. An entry skipped by
        // its flags takes no place.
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
        // As with the switches, the group's sound only fills in for a piece without its own.
        if (piece->getPlaySE().empty())
            piece->setPlaySE(textOf(group, "playSE"));
        addChild(piece, piece->getLocalZOrder());
        retainInto(sliderList, piece);
    }
}

// ---- view changes -------------------------------------------------------------------------

void MainSprite::warp(int back, ReplaceType type) {
    // The change of view may lead to this object being let go by its parent; the extra reference
    // keeps it alive until the method has finished.
    const RefPtr<MainSprite> keep(this);
    data()->setNowBack(back, type);
    if (type == ReplaceTypeReload)
        showPanelAd();
}

// A change of type reload, or any change without a delegate, reuses this object with new contents;
// otherwise the delegate is asked to bring in the next view. The local reference covers the case
// that it drops this one on the way.
void MainSprite::reloadSprite(bool withSound, ReplaceType type) {
    const RefPtr<MainSprite> keep(this);
    if (type == ReplaceTypeReload || !delegate) {
        if (type != ReplaceTypeReload)
            engine::log("デリゲートがないのでその場で作り直します");
        rebuildInPlace(withSound);
    } else {
        // Particles are taken off before the change, so they aren't drawn during the transition.
        // Each is retained, so one that has already removed itself is still a valid object here.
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
    // The overlays are laid out on the picture as it stands; the new back picture comes after.
    loadData(withSound);
    setSpriteFrame(format("back_%d.png", data()->getNowBack()));
}

// The sound plays even when the item is already held; only the pop-up and the entry in the item
// list are skipped then.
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
    // The rect begins at the top edge of the view and is practically endless upwards: with the
    // position at y 400 and a height of 300 it starts at 550.
    popUp->setTouchThroughRect(engine::Rect(0, getPositionY() + box.height / 2, box.width, 4294967296.0f));
    popUp->setName(kPopUpName);
    if (!getParent()) {
        engine::log("ビューに親がないのでアイテムを表示できません");
        return;
    }
    // The pop-up becomes a sibling of the view, not a child, so it outlives the rebuild that
    // manageDataByTouch makes right after giving the item.
    getParent()->addChild(popUp);
}

// Fully transparent; its listener claims each touch by returning true and swallows it, so nothing
// below gets it. This works only while the layer is in the running scene. It comes autoreleased,
// so the caller must hold it or add it at once.
engine::LayerColor* MainSprite::createDisableLayer() {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    layer->setLocalZOrder(kBlockingZOrder);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return layer;
}

// Put on the parent so that it covers the view's siblings as well. It is noted in actionLayers_
// even when there is no parent yet, so that lifting works the same in both cases.
engine::LayerColor* MainSprite::addActionLayer() {
    engine::LayerColor* layer = createDisableLayer();
    if (getParent())
        getParent()->addChild(layer, kBlockingZOrder);
    actionLayers_.emplace_back(layer);
    return layer;
}

// The caller must hold a reference of its own, since erasing the entry drops one. Lifting a layer
// that liftActionLayers has already taken is harmless: it is no longer found in the list.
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

// Runs when the view is removed with cleanup, which also stops its actions. The layers sit on the
// parent and would stay there, as the call-backs that lift them no longer come.
void MainSprite::cleanup() {
    liftActionLayers();
    engine::Sprite::cleanup();
}

// The layer is lifted before the call-back runs, so the call-back may put up its own or replace
// the view. If the view's actions are stopped during the wait, the call-back never comes.
void MainSprite::delayAndCallBack(float delay, std::function<void(engine::Node*)> callback) {
    RefPtr<engine::LayerColor> layer(addActionLayer());
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::CallFunc::create([this, layer, callback] {
                                           liftActionLayer(layer.get());
                                           if (callback)
                                               callback(nullptr);
                                       })));
}

// Takes a rect in screen units from the view's lower left corner and divides by the scale. At
// scale 0.5 a rect from x 100 with width 40 becomes 80 wide with its centre at 240. The marker
// removes itself after its fade.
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
        if (record.contains("playSEWithFlag")) {
            const ValueMap& withFlag = mapOf(record, "playSEWithFlag");
            if (flagSet(intOf(withFlag, "flag")))
                Common::playSE(textOf(withFlag, "name").c_str());
        } else if (record.contains("playSE")) {
            Common::playSE(textOf(record, "playSE").c_str());
        }
    }
    if (record.contains("customActionKey"))
        RoomScripts::backAction(textOf(record, "customActionKey"), this);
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
    if (record.contains("IDKey") && Common::localize("", "ja") == "ja") {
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
    // Turns a screen point into one from the view's lower left corner, still in screen units. With
    // the position at y 500 and a height of 400 the lower edge is at 300, so a touch at 350 gives
    // 50. x is passed unchanged, which counts on the view starting at the left edge of the screen.
    return engine::Vec2(touch.x, touch.y - (getPositionY() - getBoundingBox().size.height / 2));
}

void MainSprite::addEventListner() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Touches aren't swallowed, so listeners below the view get them as well.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return touchBegan(touch); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event*) { dragAction(false, touch); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // The claim is given up before the tap is worked off, because the steps may take long or
        // replace the view; further taps are held off by the blocking layers, not by the claim.
        if (touch->getID() == claimedTouchID_)
            claimedTouchID_ = kNoTouch;
        touchEnded();
    };
    // A cancelled touch only frees the claim: no release steps run, so no flags, items or warps
    // come of it.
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
    // Cleared so that a tap beside all areas doesn't repeat the action of the tap before.
    touchedData.clear();
    priorityWarpData.clear();
    const engine::Vec2 point = viewPoint(touch->getLocation());
    const engine::Size box = getBoundingBox().size;
    if (!engine::Rect(0, 0, box.width, box.height).containsPoint(point))
        return false;
    // Shown for any touch inside the view, also when no area takes it or the area refuses.
    addTapParticle(point);
    if (!takeArea(point, touch))
        return false;
    // Claimed only when true is returned. After a false no end or cancel is reported for this
    // touch, and the claim would never be given up.
    claimedTouchID_ = touch->getID();
    return true;
}

bool MainSprite::takeArea(const engine::Vec2& point, engine::Touch* touch) {
    if (!touchDataArray)
        return true;  // not built yet: no areas, as with an empty list
    const engine::Rect box(engine::Vec2::ZERO, getBoundingBox().size);
    for (const Value& item : *touchDataArray) {
        const ValueMap& area = item.asValueMap();
        const TouchArea touchArea(area);
        if (!touchArea.rectIn(box).containsPoint(point))
            continue;
        if (touchArea.priorityWarpHolds()) {
            priorityWarpData = touchArea.map("priorityWarp");
            return true;
        }
        if (checkTouchEnable(area)) {
            touchStartPoint = point;
            touchedData = area;
            dragAction(true, touch);
            return true;
        }
        if (!touchArea.touchThrough())
            return false;
        engine::log("タッチ検索続行");
    }
    return true;
}

bool MainSprite::checkTouchEnable(const ValueMap& area) {
    const TouchArea::Verdict verdict = TouchArea(area).onView();
    if (verdict.accepted)
        return true;
    engine::log("%s", verdict.logLine.c_str());
    if (verdict.feedback)
        disableAction(area);
    return false;
}

void MainSprite::disableAction(const ValueMap& area) {
    if (area.contains("disableSE"))
        Common::playSE(textOf(area, "disableSE").c_str());
    if (!area.contains("disableSupplement"))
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
    // Sizes are in picture units: a width of 640 gives a start size of 64 and an end size of 12.8.
    particle->setStartSize(0.1f * getContentSize().width);
    particle->setEndSize(0.2f * particle->getStartSize());
    // The point comes in screen units, while children are placed in picture units.
    particle->setPosition(point.x / getScaleX(), point.y / getScaleY());
    addChild(particle, kTapParticleZOrder);
}

void MainSprite::dragAction(bool down, engine::Touch* touch) {
    const std::string key = textOf(touchedData, "customActionKey");
    if (!Common::hasPrefix(key, "drag") || dragList.empty())
        return;
    DragSprite* piece = pieceAt(dragList, ActionKey::digitArgument(key, "drag"), key);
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
        const int type = warpData.contains("replaceType") ? intOf(warpData, "replaceType") : ReplaceTypeFade;
        warp(intOf(warpData, "warp"), static_cast<ReplaceType>(type));
        if (warpData.contains("playSE"))
            Common::playSE(textOf(warpData, "playSE").c_str());
        return;
    }
    if (touchedData.contains("playSE"))
        Common::playSE(textOf(touchedData, "playSE").c_str());
    runReleaseStep(1);
}

MainSprite::Callback MainSprite::whileShown(std::function<void()> step) {
    // The call-back holds the view itself, so the `this` captured in the step stays valid even if
    // the parent has dropped the view in the meantime.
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
            const bool hasRemove = touchedData.contains("removeAnimate");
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

// ---- built-in puzzles and room-script hand-off ---------------------------------------------

void MainSprite::manageCustomAction(std::string key, Callback next) {
    if (key.empty()) {
        next(nullptr);
        return;
    }
    if (!PuzzleEvaluation(*this).manage(key, next))
        handToRoomScript(key, std::move(next));
}

bool MainSprite::namesPiece(std::size_t count, int index, const std::string& key) {
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        engine::log("キー%sの部品がありません", key.c_str());
        return false;
    }
    return true;
}

void MainSprite::handToRoomScript(const std::string& key, Callback next) {
    RefPtr<engine::LayerColor> layer(createDisableLayer());
    if (getParent())
        getParent()->addChild(layer.get(), kBlockingZOrder);
    RoomScripts::touchAction(key, this, [layer, next](bool done) {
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
        const int type = answer.contains("replaceType") ? intOf(answer, "replaceType") : ReplaceTypeFade;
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
    // A missing picture doesn't stop the tap: the layer is lifted and the next step follows at
    // once.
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
    // The wait runs on the view, not on the picture, so stopping the view's actions also drops
    // `next`.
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
    if (!TouchArea::allFlagsSet(listOf(entry.asValueMap(), "needFlagIDs"))) {
        next(nullptr);
        return;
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
    if (entry.contains("zOrderCorrect"))
        zOrder = intOf(entry, "zOrderCorrect");
    else if (entry.contains("zOrder"))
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

// Returns an action in every case, so callers can put it into a sequence unchecked. Existing
// pictures fade out and in and end visible; the flash works the other way round, fading in and
// out, and then removes itself.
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
    // The flash picture is normally not in the view: it is added transparent here, so it has to be
    // followed by running the returned action, which also takes it away.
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
    // Nothing to blink, for instance when none of the named pictures is in the view.
    if (blinks.empty())
        return engine::DelayTime::create(0);
    return engine::Spawn::create(blinks);
}

void MainSprite::manageDataByTouch(ValueMap area) {
    const RefPtr<MainSprite> keep(this);
    const TouchArea effects(area);
    effects.setFlag();
    for (int flag : std::exchange(pendingFlagIDs, {}))
        data()->setEnableFlag(flag);
    if (const int given = effects.setFlagWithOtherFlags())
        pendingItemIDs.push_back(given);
    effects.setTemporaryAndOtherFlags();
    effects.useItems();
    // The last difference starts the fade to the clear scene; the old view still takes the rest.
    if (mysteryFound)
        countMystery();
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
    else if (area.contains("replaceType"))
        target.type = static_cast<ReplaceType>(intOf(area, "replaceType"));
    if (target.back > 0) {
        if (area.contains("getItemID"))
            target.type = ReplaceTypeReload;
        warp(target.back, target.type);
    }
}

void MainSprite::countMystery() {
    mysteryFound = false;
    data()->foundMystery();
    if (data()->getFoundMysteryCount() != intOf(data()->getMiniGameData(), "mysteryCount"))
        return;
    Common::playBGM(data()->getBgmName(true).c_str());
    data()->resetMinigameData();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kClearFadeSeconds, ClearScene::createScene(), engine::Color3B::WHITE));
}
