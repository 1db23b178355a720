/*
 * Builds an alert whose buttons follow from the hint count and adds a close button to its panel.
 * init(callback) hands the texts and the callback to CustomAlert, which must succeed before the
 * corner button can go on panel_. The close button reports through callback_ as well, and
 * isTapCancel tells the receiver that the offer was closed.
 */
#include "PromoteHintLayer.h"

#include <cstdio>

#include "DataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

PromoteHintLayer* PromoteHintLayer::create(Callback callback) {
    return engine::createAutoreleasedWith<PromoteHintLayer>(
        [&](PromoteHintLayer& offer) { return offer.init(std::move(callback)); });
}

PromoteHintLayer::~PromoteHintLayer() {
    engine::log("Hint促進レイヤーを解放する。");
}

bool PromoteHintLayer::init() {
    return init(Callback());
}

bool PromoteHintLayer::init(Callback callback) {
    if (!CustomAlert::init("INFORMATION", createMessage(), createButtonTexts(), std::move(callback)))
        return false;
    createCloseButton();
    return true;
}

bool PromoteHintLayer::getIsTapCancel() const {
    return isTapCancel;
}

void PromoteHintLayer::setIsTapCancel(bool tapCancel) {
    isTapCancel = tapCancel;
}

std::string PromoteHintLayer::createMessage() {
    return DataManager::sharedManager()->getSystemMessage("display_hint");
}

std::vector<std::string> PromoteHintLayer::createButtonTexts() {
    const int count = DataManager::sharedManager()->getHintCount();
    std::vector<std::string> texts;
    // A count of 3 gives Hint_1, Hint_2 and Answer; a count of 1 gives just Hint_1, and 0 leaves
    // the list empty.
    for (int i = 0; i < count; ++i) {
        if (count > 1 && i == count - 1) {
            texts.emplace_back("Answer");
            break;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%s_%d", "Hint", i + 1);
        texts.emplace_back(text);
    }
    return texts;
}

void PromoteHintLayer::createCloseButton() {
    engine::Sprite* panel = panel_;
    auto* normal = engine::Sprite::createWithSpriteFrameName("close.png");
    auto* pressed = engine::Sprite::createWithSpriteFrameName("close.png");
    if (!panel || !normal || !pressed)
        return;
    pressed->setOpacity(125);
    auto* button = engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) {
        // Set before the callback runs, so that the callback can already read it through
        // getIsTapCancel().
        isTapCancel = true;
        // The callback may drop the layer; this reference keeps it alive until removeFromParent()
        // has returned.
        engine::RefPtr<PromoteHintLayer> keep(this);
        if (callback_)
            callback_(this);
        removeFromParent();
    });
    button->setName(kCloseButtonName);
    // Scales the button to a fifth of the panel's height: 400 / 5 / 100 = 0.8 for a panel 400 high
    // and a picture 100 high.
    button->setScale(panel->getContentSize().height / 5 / normal->getContentSize().height);
    const engine::Size box = button->getBoundingBox().size;
    const engine::Size half(box.width / 2, box.height / 2);
    const engine::Size panelSize = panel->getContentSize();
    button->setPosition(panelSize.width - half.width, panelSize.height - half.height);
    auto* menu = engine::Menu::createWithItem(button);
    menu->setPosition(0, 0);
    panel->addChild(menu);
}
