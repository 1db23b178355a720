/*
 * Builds and runs a modal dialog. The full init stores the texts and derives the sizes from the
 * layer's own size, then blocks touches below, builds the panel through createMain and starts the
 * opening animation. A button tap stores its index and goes to closeAnimation, which runs one
 * tagged sequence on the layer: fade, wait, callback, removal. That tag is the shared sign that
 * the alert is closing, and arrange is the one place that lays out the panel after its message
 * changes.
 */
#include "CustomAlert.h"

#include <algorithm>

#include "Common.h"
#include "MenuItemScale.h"
#include "engine/action/CallFunc.h"
#include "engine/action/DelayTime.h"
#include "engine/action/EaseOut.h"
#include "engine/action/FadeOut.h"
#include "engine/action/FadeTo.h"
#include "engine/action/RemoveSelf.h"
#include "engine/action/ScaleTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/Spawn.h"
#include "engine/action/TargetedAction.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kAlertFont = "fonts/TanukiMagic.ttf";
constexpr std::size_t kMostButtons = 3;
constexpr const char* kButtonColor = "36ade0";
const engine::Color3B kPanelColor(230, 230, 230);
// The closing sequence carries this tag: a second close while one runs is ignored.
constexpr int kCloseActionTag = 0xC105E;

// A label in the alert's font; fonts are title data, so without this one the text still shows,
// in the system font.
engine::Label* makeLabel(const std::string& text, float fontSize) {
    const std::string font = Common::getUsableFontPath(kAlertFont);
    if (engine::Label* label = engine::Label::createWithTTF(text, font, fontSize))
        return label;
    return engine::Label::createWithSystemFont(text, "", fontSize);
}

}  // namespace

CustomAlert* CustomAlert::create(std::string title, std::string message, std::vector<std::string> buttons,
                                 const Callback& callback) {
    return engine::createAutoreleasedWith<CustomAlert>([&](CustomAlert& alert) {
        return alert.init(std::move(title), std::move(message), std::move(buttons), callback);
    });
}

bool CustomAlert::init() {
    return init("", "", {""}, nullptr);
}

bool CustomAlert::init(std::string title, std::string message, std::vector<std::string> buttons,
                       const Callback& callback) {
    // Starts fully transparent; showAnimation fades the dimming in.
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;

    const engine::Size window = getContentSize();
    title_ = std::move(title);
    message_ = std::move(message);
    buttonTitles_ = std::move(buttons);
    callback_ = callback;
    closeDuration_ = 0.1f;
    // The height here is a minimum, which arrange exceeds for a long message.
    panelSize_ = engine::Size(0.85f * window.width, 0.3f * window.height);
    margin_ = 0.04f * window.height;

    if (buttonTitles_.size() > kMostButtons) {
        engine::log("アラートのボタンを4個以上作成することはできません。他のUIを検討し給へ。");
        // Keeps the first three titles and drops the rest.
        buttonTitles_.resize(kMostButtons);
    }
    // Without a button the alert could never close, and the row's width would divide by zero.
    if (buttonTitles_.empty()) {
        engine::log("CustomAlert: no button titles; one untitled button is shown");
        buttonTitles_.emplace_back();
    }
    // Three buttons stand closer together to leave room for their faces: with a margin of 40 the
    // gap is 8 instead of 30.
    buttonGap_ = buttonTitles_.size() == 3 ? 0.2f * margin_ : 0.75f * margin_;

    addTouchListener();
    // Needs the titles, sizes, margin and gap set above, and must run before showAnimation, which
    // scales the panel made here.
    createMain();
    showAnimation();
    return true;
}

CustomAlert::~CustomAlert() {
    engine::log("カスタムレイヤーを解放する。");
}

void CustomAlert::createMain() {
    const float height = getContentSize().height;

    panel_ = engine::Sprite::create();
    panel_->setColor(kPanelColor);
    panel_->setPosition(getContentSize().width / 2, height / 2);
    addChild(panel_);

    titleLabel_ = makeLabel(title_, 0.032f * height);
    titleLabel_->enableBold();
    titleLabel_->setTextColor(engine::Color4B::BLACK);
    titleLabel_->setHeight(0.048f * height);
    panel_->addChild(titleLabel_);

    messageLabel_ = makeLabel(message_, 0.8f * 0.032f * height);
    messageLabel_->setMaxLineWidth(0.8f * panelSize_.width);
    messageLabel_->setColor(engine::Color3B::BLUE);
    messageLabel_->setTextColor(engine::Color4B::BLACK);
    messageLabel_->setLineHeight(1.05f * messageLabel_->getLineHeight());
    panel_->addChild(messageLabel_);

    const float count = static_cast<float>(buttonTitles_.size());
    // One gap goes on each side and between neighbours. A panel 850 wide with two buttons and a
    // gap of 30 gives faces of (850 - 90) / 2 = 380.
    const engine::Size face((panelSize_.width - buttonGap_ * (count + 1)) / count, 0.052f * height);
    std::vector<engine::MenuItem*> items;
    for (std::size_t i = 0; i < buttonTitles_.size(); ++i) {
        engine::Sprite* image = engine::Sprite::create();
        image->setTextureRect(engine::Rect(0, 0, face.width, face.height));
        image->setColor(Common::getColorFromHex(kButtonColor));
        // Lets the label fade together with its face when the panel fades out.
        image->setCascadeOpacityEnabled(true);
        engine::Label* label = makeLabel(buttonTitles_[i], 0.65f * face.height);
        label->setAlignment(engine::TextHAlignment::CENTER);
        label->setPosition(face.width / 2, face.height / 2);
        label->setTag(kButtonLabelTag);
        image->addChild(label);

        MenuItemScale* button =
            MenuItemScale::create(image, image, [this](engine::Ref* sender) { onButtonTapped(sender); });
        // The tag is the index that onButtonTapped stores as the answer, so it must keep matching
        // the order of the titles.
        button->setTag(static_cast<int>(i));
        buttons_.push_back(button);
        items.push_back(button);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(engine::Vec2::ZERO);
    panel_->addChild(menu);

    arrange();
}

// Can be run again at any time after createMain, and has to be whenever the message's height
// changes. It places only the title, the message and the buttons in buttons_; other children of
// the panel stay where they are.
void CustomAlert::arrange() {
    // The four extra margins leave room for the title and the buttons. With a margin of 40 and a
    // minimum of 300, a message 100 high keeps the panel at 300, while one 200 high makes it 360.
    const float panelHeight =
        std::max(messageLabel_->getContentSize().height + 4 * margin_, panelSize_.height);
    const float panelWidth = panelSize_.width;
    panel_->setTextureRect(engine::Rect(0, 0, panelWidth, panelHeight));
    engine::log("各パーツを配置します。");

    titleLabel_->setPosition(panelWidth / 2, panelHeight - margin_);
    messageLabel_->setPosition(panelWidth / 2, panelHeight / 2 + margin_ / 4);
    const float count = static_cast<float>(buttons_.size());
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const float step = buttons_[i]->getContentSize().width + buttonGap_;
        // Centres the row on the panel. Two buttons 380 wide with a gap of 30 make a step of 410,
        // so on a panel 850 wide their centres are at 220 and 630, with 30 left at each edge.
        buttons_[i]->setPosition(panelWidth / 2 - step / 2 * (count - 1) + step * static_cast<float>(i),
                                 margin_);
    }
}

// The sequence runs on the layer and reaches the panel through targeted actions. The panel jumps
// from 0.8 to 1.15 and settles at 1.0, while the layer itself fades only to opacity 80 of 255, so
// the scene below stays visible.
void CustomAlert::showAnimation() {
    panel_->setScale(0.8f);
    runAction(engine::Sequence::create(
        engine::TargetedAction::create(panel_,
                                       engine::EaseOut::create(engine::ScaleTo::create(0.15f, 1.15f), 2)),
        engine::Spawn::create(engine::FadeTo::create(0.15f, 80),
                              engine::TargetedAction::create(
                                  panel_, engine::EaseOut::create(engine::ScaleTo::create(0.1f, 1.0f), 2)))));
}

void CustomAlert::onButtonTapped(engine::Ref* sender) {
    // Checked before anything else so that a late tap neither clicks nor changes the stored index.
    if (getActionByTag(kCloseActionTag))
        return;
    auto* button = static_cast<engine::MenuItem*>(sender);
    button->setEnabled(false);
    Common::playClick();
    // Has to be stored before closing starts, as the callback receives only the alert and asks it
    // for the number.
    setSelectedButtonNum(button->getTag());
    closeAnimation(true);
}

void CustomAlert::closeAnimation(bool withCallback) {
    // Once closing, no other tap may change the answer or run the callback again.
    if (getActionByTag(kCloseActionTag))
        return;
    for (engine::MenuItem* button : buttons_)
        button->setEnabled(false);

    // Without this the title, message and buttons would stay opaque while the panel fades.
    panel_->setCascadeOpacityEnabled(true);
    // With the default duration of 0.1 the callback comes 0.25 seconds after the start and the
    // removal 0.1 seconds later. The duration is read here, so setCloseDuration has no effect on a
    // close already under way. RemoveSelf acts on the alert because the alert runs the sequence.
    engine::Action* close = engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.15f),
                              engine::TargetedAction::create(
                                  panel_, engine::Spawn::create(engine::FadeOut::create(0.15f),
                                                                engine::ScaleTo::create(0.15f, 0.85f)))),
        engine::DelayTime::create(closeDuration_), engine::CallFunc::create([this, withCallback] {
            // The callback may be empty, as with the plain init, and calling an empty
            // std::function throws.
            if (withCallback && callback_)
                callback_(this);
        }),
        engine::DelayTime::create(0.1f), engine::RemoveSelf::create());
    // Tagged before it runs, so the checks for a running close find it from the first moment.
    close->setTag(kCloseActionTag);
    runAction(close);
}

// Claiming and swallowing each touch keeps it from the nodes below. Scene graph priority puts the
// alert's own menus, which are drawn above the layer, ahead of this listener.
void CustomAlert::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

int CustomAlert::getSelectedButtonNum() {
    return selectedButtonNum_;
}

void CustomAlert::setSelectedButtonNum(int number) {
    selectedButtonNum_ = number;
}

// A null or empty code gives black, since missing hex pairs read as 0.
void CustomAlert::setTitleColor(const char* hex) {
    engine::log("ード%s", hex ? hex : "");
    titleLabel_->setTextColor(engine::Color4B(Common::getColorFromHex(hex ? hex : ""), 255));
}

void CustomAlert::setMessageColor(const char* hex) {
    engine::log("カラーコード%s", hex ? hex : "");
    messageLabel_->setTextColor(engine::Color4B(Common::getColorFromHex(hex ? hex : ""), 255));
}

float CustomAlert::getMessageLineHeight() {
    const float height = messageLabel_->getLineHeight();
    engine::log("メッセージの行間は%f", height);
    return height;
}

// The new spacing changes the message's height, so the panel has to be sized and laid out again.
void CustomAlert::setMessageLineHeight(float height) {
    messageLabel_->setLineHeight(height);
    arrange();
}

// Button labels are not kept in fields; each is looked up by its tag on the button's normal image.
void CustomAlert::setAlertFont(std::string font) {
    setLabelConfig(font, titleLabel_);
    setLabelConfig(font, messageLabel_);
    for (engine::MenuItem* button : buttons_) {
        auto* item = static_cast<engine::MenuItemSprite*>(button);
        if (auto* label =
                dynamic_cast<engine::Label*>(item->getNormalImage()->getChildByTag(kButtonLabelTag)))
            setLabelConfig(font, label);
    }
}

void CustomAlert::setLabelConfig(std::string font, engine::Label* label) {
    // A null label is skipped, so callers can pass the result of a failed lookup or cast directly.
    if (label)
        label->setFontFile(Common::getUsableFontPath(std::move(font)));
}

// The position is worked out once, from the panel's present size, and arrange does not move this
// button. Make changes that alter the panel's height before calling it.
void CustomAlert::displayCloseButton(const char* frameName) {
    const std::string frame = frameName ? frameName : "";
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    // Without the frame the alert still closes through its ordinary buttons.
    if (!normal || !pressed) {
        engine::log("CustomAlert: no close button without the frame \"%s\"", frame.c_str());
        return;
    }
    normal->setColor(Common::getColorFromHex("595757"));
    pressed->setColor(Common::getColorFromHex("383838"));
    engine::MenuItemSprite* closeButton =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) {
            Common::playClick();
            // No callback runs and the selected number is left as it was.
            closeAnimation(false);
        });
    // Makes the button's width 0.9 of the title's height: a title 48 high and a frame 96 wide give
    // a scale of 0.45, so about 43 wide.
    closeButton->setScale(0.9f * titleLabel_->getContentSize().height / normal->getContentSize().width);
    const engine::Rect box = closeButton->getBoundingBox();
    const engine::Size panel = panel_->getContentSize();
    // Leaves a quarter of the button's size free at the top and right: for a box of 40 the centre
    // is 30 from each edge, with 10 to spare.
    closeButton->setPosition(panel.width - 0.75f * box.size.width, panel.height - 0.75f * box.size.height);
    // This button has a menu of its own and is not in buttons_, so closeAnimation does not disable
    // it; the tag check there ignores a repeated tap.
    engine::Menu* menu = engine::Menu::create(closeButton, nullptr);
    menu->setPosition(engine::Vec2::ZERO);
    panel_->addChild(menu);
}
