#include "TopMenuSprite.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "AdfurikunNativeManager.h"
#include "Common.h"
#include "DataManager.h"
#include "SettingScene.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
// Out of 255, so an item that is not selected shows at a little under half strength.
constexpr uint8_t kUnselectedOpacity = 120;
constexpr uint8_t kPressedMenuOpacity = 125;

// A box image: a plain sprite of the picture's size holding the item's picture.
engine::Sprite* createBoxImage(const std::string& frameName, uint8_t opacity) {
    auto* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture)
        return nullptr;
    const engine::Size size = picture->getContentSize();
    auto* box = engine::Sprite::create();
    box->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    // Without cascading, the opacity set on the box below would not reach the picture inside it.
    box->setCascadeOpacityEnabled(true);
    picture->setPosition(size.width / 2, size.height / 2);
    box->addChild(picture);
    box->setOpacity(opacity);
    return box;
}

}  // namespace

TopMenuSprite* TopMenuSprite::create(engine::Rect rect) {
    return engine::createAutoreleasedWith<TopMenuSprite>([&](TopMenuSprite& bar) { return bar.init(rect); });
}

// The listeners capture `this`, so they must be gone before the bar is. The pointers are still
// null if init failed before addNotification.
TopMenuSprite::~TopMenuSprite() {
    engine::log("Top解放");
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Only this bar's own listeners: a newer bar of the next play scene may already be listening.
    if (reloadItemsListener)
        dispatcher->removeEventListener(reloadItemsListener.get());
    if (foundMysteryListener)
        dispatcher->removeEventListener(foundMysteryListener.get());
}

bool TopMenuSprite::getEnable() {
    return enable;
}

void TopMenuSprite::setEnable(bool enabled) {
    enable = enabled;
}

bool TopMenuSprite::init(engine::Rect rect) {
    if (!engine::Sprite::init())
        return false;
    setTextureRect(engine::Rect(0, 0, rect.size.width, rect.size.height));
    setPosition(rect.origin);
    setColor(engine::Color3B::BLACK);
    setLocalZOrder(2);
    enable = true;
    const engine::Size size = getContentSize();
    // The sizes come before the create calls, which all use them.
    margin = Common::getDensity() * 5;
    // Room for seven boxes, the menu button and six items, with one margin on the left and six
    // between them. Width 640 and margin 10 give (640 - 70) / 7 = 81.4, cut to the bar's height if
    // that is smaller. A very narrow bar gives 0 instead of a negative size.
    boxSize = std::max(0.0f, std::min((size.width - 7 * margin) / 7, size.height));
    menuButtonSize = boxSize;
    createHintButton();
    createItemBoxes();
    if (DataManager::sharedManager()->isPlayingMinigame())
        adaptMiniGame();
    addNotification();
    return true;
}

void TopMenuSprite::createHintButton() {
    auto* normal = engine::Sprite::createWithSpriteFrameName("menu.png");
    auto* pressed = engine::Sprite::createWithSpriteFrameName("menu.png");
    if (!normal || !pressed)
        return;
    pressed->setOpacity(kPressedMenuOpacity);
    auto* button = engine::MenuItemSprite::create(normal, pressed);
    button->setCallback([this, button](engine::Ref*) {
        Common::playClick();
        AdfurikunNativeManager::getInstance()->hideNativeAd();
        // Disabled at once so that a second tap during the fade cannot push the settings twice;
        // the sequence enables it again after kMenuButtonRest.
        button->setEnabled(false);
        runAction(engine::Sequence::create(
            engine::CallFunc::create([] {
                engine::Director::getInstance()->pushScene(engine::TransitionFade::create(
                    kMenuFade, SettingScene::createScene(), engine::Color3B::BLACK));
            }),
            engine::DelayTime::create(kMenuButtonRest),
            engine::CallFunc::create([button] { button->setEnabled(true); })));
    });
    // Guards the division. A picture 120 wide with a button size of 60 is scaled by 0.5.
    if (normal->getContentSize().width > 0)
        button->setScale(menuButtonSize / normal->getContentSize().width);
    auto* menu = engine::Menu::createWithItem(button);
    menu->setPosition(menuButtonSize / 2 + margin, getContentSize().height / 2);
    addChild(menu);
}

engine::MenuItemToggle* TopMenuSprite::createItemBox(int itemID) {
    const std::string frameName = DataManager::sharedManager()->getItemData(itemID)["name"].asString();
    if (!engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        // A box without a picture could not be seen or tapped; the rest of the bar still works.
        engine::log("アイテム%dの画像「%s」がありません", itemID, frameName.c_str());
        return nullptr;
    }
    auto* unselected = createBoxImage(frameName, kUnselectedOpacity);
    auto* selected = createBoxImage(frameName, 255);
    if (!unselected || !selected)
        return nullptr;
    // The width of the unscaled picture, from which the scale to boxSize is worked out.
    const float imageWidth = unselected->getContentSize().width;
    auto* toggle =
        engine::MenuItemToggle::createWithCallback([this](engine::Ref* sender) { onItemToggle(sender); },
                                                   engine::MenuItemSprite::create(unselected, unselected),
                                                   engine::MenuItemSprite::create(selected, selected));
    if (imageWidth > 0)
        toggle->setScale(boxSize / imageWidth);
    // The tag carries the item's ID; onItemToggle has no other link from a box to its item.
    toggle->setTag(itemID);
    // Index 1 is the selected look. Setting it from DataManager keeps the selection visible when
    // the row is rebuilt.
    toggle->setSelectedIndex(itemID == DataManager::sharedManager()->getSelectedItemID() ? 1 : 0);
    return toggle;
}

void TopMenuSprite::createItemBoxes() {
    std::vector<engine::MenuItem*> boxes;
    for (int itemID : DataManager::sharedManager()->getItems()) {
        if (auto* box = createItemBox(itemID))
            boxes.push_back(box);
    }
    itemMenu = engine::Menu::createWithArray(boxes);
    itemMenu->alignItemsHorizontallyWithPadding(margin);
    // Counts the boxes built, not the items owned, so a skipped item leaves no gap in the row.
    const auto n = static_cast<float>(boxes.size());
    // The position is the row's centre, chosen so that its left edge lies at 2 * margin + boxSize,
    // just after the menu button. Margin 10, box 60 and two boxes give 20 + 120 + 5 = 145, and the
    // row spans 80 to 210.
    itemMenu->setPosition(2 * margin + boxSize * (n / 2 + 1) + margin * (n - 1) / 2,
                          getContentSize().height / 2);
    addChild(itemMenu);
}

void TopMenuSprite::reloadItemBox() {
    if (itemMenu)
        itemMenu->removeFromParent();
    // Cleared because the removed menu may no longer exist; createItemBoxes then sets the new one.
    itemMenu = nullptr;
    createItemBoxes();
}

void TopMenuSprite::adaptMiniGame() {
    minigameLabel = engine::Label::createWithTTF("", kFont, boxSize * 0.8f);
    if (minigameLabel) {
        // The text has to be set before the position, which uses the label's width to align it to
        // the right edge.
        reloadMinigameLabel();
        minigameLabel->setPosition(
            getContentSize().width - minigameLabel->getContentSize().width / 2 - margin,
            getContentSize().height / 2);
        addChild(minigameLabel);
    }
    giveMinigameItems();
}

void TopMenuSprite::giveMinigameItems() {
    DataManager* data = DataManager::sharedManager();
    const engine::ValueMap minigame = data->getMiniGameData();
    const int64_t start = engine::valueAt(minigame, "startFlagID").asInt();
    const int64_t count = engine::valueAt(minigame, "mysteryCount").asInt();
    // The differences' flags follow the start flag, and flag IDs end at the largest int.
    const int64_t last = start + count;
    if (last > INT32_MAX) {
        engine::log(
            "minigame.plist: \"mysteryCount\" %lld runs past the last flag ID after \"startFlagID\" %lld; "
            "flags up to %d are looked at",
            static_cast<long long>(count), static_cast<long long>(start), INT32_MAX);
    }
    if (data->getEnableFlagBetweenFlagIDs(start + 1, last))
        return;
    const engine::Value& addItem = engine::valueAt(minigame, "addItem");
    if (addItem.isNull())
        return;
    const engine::Value& needOtherFlags = addItem["needOtherFlags"];
    if (!needOtherFlags.isNull()) {
        for (const engine::Value& need : needOtherFlags.asValueVector()) {
            if (data->getOtherFlag(need["key"].asString()).asInt() != need["value"].asInt()) {
                engine::log("minigame用アイテム追加フラグが不正です");
                return;
            }
        }
    }
    for (const engine::Value& item : addItem["items"].asValueVector()) {
        engine::log("minigame用アイテム追加");
        data->addNewItem(item.asInt());
    }
    reloadItemBox();
}

void TopMenuSprite::reloadMinigameLabel() {
    // The listener is registered outside minigames too, where there is no label.
    if (!minigameLabel)
        return;
    DataManager* data = DataManager::sharedManager();
    char text[64];
    std::snprintf(text, sizeof text, "%d / %d", data->getFoundMysteryCount(),
                  engine::valueAt(data->getMiniGameData(), "mysteryCount").asInt());
    minigameLabel->setString(text);
}

void TopMenuSprite::addNotification() {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    reloadItemsListener =
        dispatcher->addCustomEventListener("reloadItems", [this](engine::EventCustom*) { reloadItemBox(); });
    foundMysteryListener = dispatcher->addCustomEventListener(
        "foundMystery", [this](engine::EventCustom*) { reloadMinigameLabel(); });
}

void TopMenuSprite::onItemToggle(engine::Ref* sender) {
    // The cast holds because createItemBox makes this the callback of its toggles alone.
    auto* toggle = static_cast<engine::MenuItemToggle*>(sender);
    DataManager* data = DataManager::sharedManager();
    const int itemID = toggle->getTag();
    // The index already shows the state after the tap: 1 means the item has just been selected.
    if (toggle->getSelectedIndex() == 1) {
        // The item in the open popup cannot be selected as well, so its box is switched back.
        if (itemID == data->getShowingItemID()) {
            engine::log("表示中のアイテムですよ");
            toggle->setSelectedIndex(0);
            return;
        }
        Common::playSE("cha.mp3");
        data->setSelectedItemID(itemID);
        // Switches the other boxes off so that one item at most looks selected. The cast relies on
        // itemMenu holding nothing but toggles.
        for (engine::Node* child : itemMenu->getChildren()) {
            if (child->getTag() != itemID)
                static_cast<engine::MenuItemToggle*>(child)->setSelectedIndex(0);
        }
        return;
    }
    // Second tap on the selected box: 0 stands for no selection, and the item goes to the popup
    // unless one is already open.
    data->setSelectedItemID(0);
    if (data->getShowingItemID() > 0) {
        engine::log("すでにポップアップ表示中");
        return;
    }
    // Stored before the event is sent, so that a listener can read which item to show.
    data->setShowingItemID(itemID);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("willShowPopup");
}
