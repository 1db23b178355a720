/*
 * Builds a settings dialog on top of CustomAlert: the base supplies the panel, title and close
 * button, and createMenues adds a delete button and a sound toggle, with captions below them. The
 * toggle writes its state straight to SettingDataManager. The delete button opens a second dialog,
 * and only the OK answer there erases the data and brings up a notice. Both of these are added to
 * this layer as children.
 */
#include "SettingLayer.h"

#include <string>
#include <vector>

#include "Common.h"
#include "ConfirmAlertLayer.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "MenuItemScale.h"
#include "SettingDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kTextColor = "595757";

// The circle with the icon at its centre.
engine::Sprite* createIcon(const char* frame) {
    auto* circle = engine::Sprite::createWithSpriteFrameName("circle.png");
    if (!circle)
        return nullptr;
    circle->setColor(Common::getColorFromHex("3497f8"));
    // Lets the icon fade together with the circle.
    circle->setCascadeOpacityEnabled(true);
    if (auto* icon = engine::Sprite::createWithSpriteFrameName(frame)) {
        icon->setColor(Common::getColorFromHex("e7e7e7"));
        const engine::Size size = circle->getContentSize();
        icon->setPosition(size.width / 2, size.height / 2);
        circle->addChild(icon);
    }
    return circle;
}

// Makes a button whose scaled height is `height`: one with content 200 high and a `height` of 100
// gets scale 0.5. Null when a picture is missing, so callers must check.
MenuItemScale* createIconButton(const char* frame, float height, const MenuItemScale::Callback& callback) {
    engine::Sprite* normal = createIcon(frame);
    engine::Sprite* pressed = createIcon(frame);
    if (!normal || !pressed)
        return nullptr;
    auto* button = MenuItemScale::create(normal, pressed, callback);
    if (button && button->getContentSize().height > 0)
        button->setScale(height / button->getContentSize().height);
    return button;
}

engine::Label* createCaption(const std::string& text, float size, float x, float top) {
    auto* label = engine::Label::createWithSystemFont(text, "", size);
    if (!label)
        return nullptr;
    label->setTextColor(engine::Color4B(Common::getColorFromHex(kTextColor), 255));
    // With this anchor `x` is the middle of the caption and `top` its upper edge.
    label->setAnchorPoint(engine::Vec2(0.5f, 1));
    label->setPosition(x, top);
    return label;
}

}  // namespace

SettingLayer* SettingLayer::create() {
    return engine::createAutoreleased<SettingLayer>();
}

SettingLayer::~SettingLayer() {
    engine::log("SettingLayerが解放されました。");
}

bool SettingLayer::init() {
    // No message text and no answer buttons; the message label still gives createMenues the height
    // at which the icons stand.
    if (!CustomAlert::init("SETTING", "", {}, nullptr))
        return false;
    setAlertFont("fonts/arial.ttf");
    setTitleColor(kTextColor);
    displayCloseButton("close_2.png");
    // Must follow the base init, whose panel and labels it measures, and the font change, since
    // the title's height enters the layout.
    createMenues();
    return true;
}

void SettingLayer::createMenues() {
    const engine::Size panel = panel_->getContentSize();
    // 65 % of the height left beside the title and two margins: a panel of 500, a title of 50 and
    // a margin of 25 give (500 - 50 - 50) * 0.65 = 260.
    const float h = (panel.height - titleLabel_->getContentSize().height - 2 * margin_) * 0.65f;
    const float d = panel.width / 5;
    const float y = messageLabel_->getPositionY();

    std::vector<engine::MenuItem*> items;
    deleteButton_ = createIconButton("trash.png", h, [this](engine::Ref*) { onDeleteTapped(); });
    if (deleteButton_) {
        deleteButton_->setPosition(panel.width / 2 - d, y);
        items.push_back(deleteButton_);
    }
    MenuItemScale* on = createIconButton("on.png", h, nullptr);
    MenuItemScale* off = createIconButton("off.png", h, nullptr);
    if (on && off) {
        // Item 0 is the on picture and item 1 the off picture, so the selected index doubles as
        // the stop flag, here and in onSoundToggled.
        soundToggle_ = engine::MenuItemToggle::createWithCallback(
            [this](engine::Ref* sender) { onSoundToggled(sender); }, std::vector<engine::MenuItem*>{on, off});
        soundToggle_->setCascadeOpacityEnabled(true);
        soundToggle_->setPosition(panel.width / 2 + d, y);
        soundToggle_->setSelectedIndex(SettingDataManager::sharedManager()->getStopSe() ? 1 : 0);
        items.push_back(soundToggle_);
    }
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(engine::Vec2::ZERO);
    panel_->addChild(menu);

    // Both captions take their height from the delete button, so without it neither is drawn.
    if (!deleteButton_)
        return;
    // The bounding box counts the button's scale. For a height of 260 the captions start 143 below
    // the centre, 13 under the button's lower edge.
    const float top = y - deleteButton_->getBoundingBox().size.height / 2 * 1.1f;
    if (auto* caption = createCaption("データ削除", h / 5, deleteButton_->getPositionX(), top))
        panel_->addChild(caption);
    if (soundToggle_) {
        if (auto* caption = createCaption("サウンド", h / 5, soundToggle_->getPositionX(), top))
            panel_->addChild(caption);
    }
}

void SettingLayer::onSoundToggled(engine::Ref* sender) {
    Common::playClick();
    const bool stop = static_cast<engine::MenuItemToggle*>(sender)->getSelectedIndex() != 0;
    // Both flags get the same value, which is why createMenues can set the toggle from the effects
    // flag alone.
    SettingDataManager::sharedManager()->setStopBgm(stop);
    SettingDataManager::sharedManager()->setStopSe(stop);
}

void SettingLayer::onDeleteTapped() {
    Common::playClick();
    DataManager* data = DataManager::sharedManager();
    auto* confirm = CustomAlert::create(
        data->getSystemMessage("delete_data"), data->getSystemMessage("delete_data_text"), {"Cancel", "OK"},
        [this](engine::Ref* sender) {
            // Button 1 is OK; any other result leaves the data alone.
            if (static_cast<CustomAlert*>(sender)->getSelectedButtonNum() != 1)
                return;
            engine::log("削除します");
            EscapeDataManager::getInstance()->deleteAllResourceData();
            DataManager* messages = DataManager::sharedManager();
            // Added to this layer, so the notice does not depend on the confirmation dialog
            // staying open.
            if (auto* notice = ConfirmAlertLayer::create(
                    ConfirmAlertTypeClose, messages->getSystemMessage("delete_complete"), nullptr))
                addChild(notice);
        });
    if (!confirm)
        return;
    confirm->setCloseDuration(kConfirmCloseDuration);
    addChild(confirm);
}
