/*
 * Builds a modal panel in code, without picture files, and lets it pop in and out by actions run
 * on the layer. init must create the panel before showAnimation, which scales it, and the touch
 * listener keeps taps from what lies beneath. The sound switch writes straight to
 * SettingDataManager, so nothing has to be saved on closing. CLOSE leads to close(), which fades
 * everything and then removes the layer from its parent.
 */
#include "InfoLayer.h"

#include <algorithm>
#include <string>

#include "Common.h"
#include "CustomSwitch.h"
#include "DataManager.h"
#include "MenuItemScale.h"
#include "NativeBridge.h"
#include "ScreenSettings.h"
#include "SettingDataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
const engine::Color3B kPanelColor(230, 230, 230);
// Lower bound for the switch when the row font is small: a layer 1136 high gives a box of about
// 204, a font of about 37 and so a switch of 45.
constexpr float kMinimumSwitchSize = 45;

engine::Color4B textColor() {
    const engine::Color3B rgb = Common::getColorFromHex("383838");
    return engine::Color4B(rgb.r, rgb.g, rgb.b, 255);
}

}  // namespace

InfoLayer* InfoLayer::create() {
    return engine::createAutoreleased<InfoLayer>();
}

InfoLayer::~InfoLayer() {
    engine::log("Infoレイヤーを解放する。");
}

bool InfoLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    addTouchListener();
    createMain();
    showAnimation();
    return true;
}

void InfoLayer::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch, and a claimed touch is swallowed. With false, taps would go
    // on to the nodes under the layer.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void InfoLayer::createMain() {
    const engine::Size size = getContentSize();
    const float Wp = size.width * 0.8f;
    const float Hp = size.height * 0.3f;

    panel = engine::Sprite::create();
    panel->setTextureRect(engine::Rect(0, 0, Wp, Hp));
    panel->setColor(kPanelColor);
    panel->setPosition(size.width / 2, size.height / 2);
    addChild(panel);

    titleLabel = engine::Label::createWithTTF("INFORMATION", kFont, Hp * 0.1f);
    if (titleLabel) {
        titleLabel->setTextColor(textColor());
        titleLabel->setHeight(Hp * 0.12f);
        titleLabel->setPosition(Wp / 2, Hp * 0.9f);
        panel->addChild(titleLabel);
    }

    auto* box = engine::Sprite::create();
    box->setTextureRect(engine::Rect(0, 0, Wp * 0.9f, Hp * 0.6f));
    box->setColor(kPanelColor);
    // close() turns cascading on for the panel alone; the box needs its own so that the fade also
    // reaches the rows inside it.
    box->setCascadeOpacityEnabled(true);
    box->setPosition(Wp / 2, Hp / 2);
    panel->addChild(box);
    engine::log("ウィッジ%f", Wp);

    createRows(box);
    createCloseButton();
}

void InfoLayer::createRows(engine::Sprite* box) {
    const engine::Size boxSize = box->getBoundingBox().size;
    const float Wr = boxSize.width;
    const float Hr = boxSize.height;
    const float fontSize = Hr / 5.5f;
    const std::string font = Common::getUsableFontPath(kFont);
    DataManager* data = DataManager::sharedManager();
    // Rows count from the top: with a box 180 high, row 0 has its line at 120 and row 1 at 60. The
    // sound label stands on its line, while the other row hangs below its own.
    auto baseLine = [Hr](int row) { return Hr * static_cast<float>(2 - row) / 3; };

    if (auto* sound = engine::Label::createWithTTF(data->getSystemMessage("sound"), font, fontSize)) {
        sound->setTextColor(textColor());
        const engine::Size labelSize = sound->getContentSize();
        sound->setPosition(labelSize.width * 0.75f, baseLine(0) + labelSize.height / 2);
        box->addChild(sound);

        // The call-back takes the state from its sender, so it needs no pointer to the switch or
        // the layer.
        auto* soundSwitch =
            CustomSwitch::create(std::max(fontSize, kMinimumSwitchSize), [](engine::Ref* sender) {
                const bool on = static_cast<CustomSwitch*>(sender)->isOn();
                // The switch shows "sound on" but the settings store "stopped", hence the negation
                // here and in setOn below.
                SettingDataManager::sharedManager()->setStopSe(!on);
                SettingDataManager::sharedManager()->setStopBgm(!on);
            });
        if (soundSwitch) {
            soundSwitch->setOnColor(Common::getColorFromHex("36ade0"));
            soundSwitch->setOffColor(engine::Color3B::GRAY);
            // Only the effects setting is read back. It can stand for the music too as long as
            // both are written together, as the call-back does.
            soundSwitch->setOn(!SettingDataManager::sharedManager()->getStopSe());
            soundSwitch->setPosition(Wr - soundSwitch->getSwitchSize().width, sound->getPositionY());
            box->addChild(soundSwitch);
        }
    }

    if (auto* other = engine::Label::createWithTTF(data->getSystemMessage("other_app"), font, fontSize)) {
        other->setTextColor(textColor());
        auto* row = engine::MenuItemLabel::create(other, [](engine::Ref*) {
            // The link is looked up at the tap, not when the row is built.
            NativeBridge::openUrl(ScreenSettings::get(ScreenSettings::kOtherAppsLinkKey).c_str());
        });
        row->setPosition(Wr / 2, baseLine(1) - row->getContentSize().height / 2);
        auto* menu = engine::Menu::createWithItem(row);
        menu->setPosition(0, 0);
        box->addChild(menu);
    }
}

void InfoLayer::createCloseButton() {
    const engine::Size panelSize = panel->getContentSize();
    auto* face = engine::Sprite::create();
    face->setTextureRect(engine::Rect(0, 0, panelSize.width * 0.85f, panelSize.height * 0.16f));
    face->setColor(Common::getColorFromHex("36ade0"));
    const engine::Size faceSize = face->getContentSize();
    if (auto* label = engine::Label::createWithTTF("CLOSE", kFont, faceSize.height * 0.6f, engine::Size::ZERO,
                                                   engine::TextHAlignment::CENTER)) {
        label->setPosition(faceSize.width / 2, faceSize.height / 2);
        face->addChild(label);
    }
    // Capturing `this` works because the button is a descendant of the layer and goes away with
    // it.
    auto* button = MenuItemScale::create(face, face, [this](engine::Ref*) {
        Common::playClick();
        close();
    });
    button->setPosition(panelSize.width / 2, panelSize.height * 0.1f);
    auto* menu = engine::Menu::createWithItem(button);
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void InfoLayer::close() {
    // Without cascading, the panel's fade would leave its children at full opacity until the layer
    // is removed.
    panel->setCascadeOpacityEnabled(true);
    // The layer's fade and the panel's fade and shrink share the same 0.15 seconds. RemoveSelf has
    // to stay last, since it takes away the node that runs the sequence.
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.15f),
                              engine::TargetedAction::create(
                                  panel, engine::Spawn::create(engine::FadeOut::create(0.15f),
                                                               engine::ScaleTo::create(0.15f, 0.85f)))),
        engine::RemoveSelf::create()));
}

void InfoLayer::showAnimation() {
    panel->setScale(0.8f);
    // The panel overshoots from 0.8 to 1.15 and settles at 1.0. The backdrop starts fully
    // transparent and darkens only in the second half, to 80 of 255, about 31 percent black. The
    // layer runs the sequence, so the panel's parts need TargetedAction.
    runAction(engine::Sequence::create(
        engine::TargetedAction::create(panel,
                                       engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.15f), 2)),
        engine::Spawn::create(engine::FadeTo::create(0.15f, 80),
                              engine::TargetedAction::create(
                                  panel, engine::EaseOut::create(engine::ScaleTo::create(0.1f, 1.0f), 2)))));
}
