/*
 * Builds a menu holding one toggle item: a track picture with a knob as its child. A tap flips the
 * state through setOn, which starts the slide and the tint, and then hands the switch to the
 * callback. The on and off places are worked out once from the track's unscaled size, and later
 * calls choose between them by on_.
 */
#include "CustomSwitch.h"

#include "engine/action/CallFunc.h"
#include "engine/action/MoveTo.h"
#include "engine/action/Sequence.h"
#include "engine/action/TintTo.h"
#include "engine/base/Log.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kTrackImage = "switchBack.png";
constexpr const char* kKnobImage = "thumb.png";
constexpr float kSlideDuration = 0.2f;
const engine::Color3B kGray(166, 166, 166);

}  // namespace

CustomSwitch* CustomSwitch::create(float height, const Callback& callback) {
    return engine::createAutoreleasedWith<CustomSwitch>(
        [&](CustomSwitch& item) { return item.init(height, callback); });
}

bool CustomSwitch::init(float height, const Callback& callback) {
    engine::log("カスタムスイッチの意にっと%f", height);
    switchHeight_ = height;
    callback_ = callback;
    onColor_ = engine::Color3B::GREEN;
    offColor_ = kGray;
    // Needs switchHeight_ already stored, as the scale is computed from it. A missing picture
    // leaves switchItem_ null, which makes init fail below.
    initialSwitchMenuItem();
    if (!switchItem_ || !initWithArray({switchItem_}))
        return false;
    // Already off: a new switch shows its knob at the off place and an untinted track.
    setOn(false);
    return true;
}

CustomSwitch::~CustomSwitch() {
    engine::log("カスタムスイッチが解放されました。");
}

void CustomSwitch::initialSwitchMenuItem() {
    engine::Sprite* normal = engine::Sprite::create(kTrackImage);
    engine::Sprite* selected = engine::Sprite::create(kTrackImage);
    engine::Sprite* knob = engine::Sprite::create(kKnobImage);
    // The pictures are title data; without them there is no switch.
    if (!normal || !selected || !knob)
        return;
    normal->setName(kTrackName);
    selected->setName(kTrackName);
    switchItem_ =
        engine::MenuItemSprite::create(normal, selected, [this](engine::Ref* sender) { onTapThis(sender); });

    const engine::Size size = switchItem_->getContentSize();
    switchItem_->setScale(switchHeight_ / size.height);
    // The knob's centre stops half a track height from either end. A 200 by 100 track gives on
    // (150, 50) and off (50, 50).
    onPlace_ = engine::Vec2(size.width - size.height / 2, size.height / 2);
    offPlace_ = engine::Vec2(size.height / 2, size.height / 2);

    knob_ = knob;
    // Makes the knob 80% of the track's height: a knob 160 high on a track 100 high is scaled by
    // 0.5.
    knob_->setScale(0.8f * size.height / knob_->getContentSize().height);
    knob_->setPosition(offPlace_);
    switchItem_->addChild(knob_);
}

void CustomSwitch::onTapThis(engine::Ref* /*sender*/) {
    // Toggled first, so the callback already reads the new state from isOn.
    setOn(!on_, true);
    if (callback_)
        callback_(this);
}

void CustomSwitch::setOn(bool on) {
    setOn(on, false);
}

void CustomSwitch::setOn(bool on, bool animated) {
    if (on == on_)
        return;
    on_ = on;
    switchAnimation(animated);
}

void CustomSwitch::switchAnimation(bool animated) {
    // Ends a slide still under way, which would otherwise pull the knob towards the old place.
    knob_->stopAllActions();
    const float duration = animated ? kSlideDuration : 0;
    const engine::Vec2 target = on_ ? onPlace_ : offPlace_;
    const engine::Color3B color = on_ ? onColor_ : offColor_;
    for (engine::Node* child : switchItem_->getChildren()) {
        if (child->getName() == kTrackName)
            child->runAction(engine::TintTo::create(duration, color));
    }
    engine::log("目的地{%f,%f}", target.x, target.y);
    knob_->runAction(
        engine::Sequence::create(engine::MoveTo::create(duration, target), engine::CallFunc::create([target] {
                                     engine::log("アニメーション終了{%f,%f}", target.x, target.y);
                                 })));
}

void CustomSwitch::setOnColor(const engine::Color3B& color) {
    onColor_ = color;
    // The colour of the other state is only stored; it shows at the next toggle.
    if (on_)
        setTrackColor(color);
}

void CustomSwitch::setOffColor(const engine::Color3B& color) {
    offColor_ = color;
    if (!on_)
        setTrackColor(color);
}

void CustomSwitch::setTrackColor(const engine::Color3B& color) {
    for (engine::Node* child : switchItem_->getChildren()) {
        if (child->getName() == kTrackName)
            child->setColor(color);
    }
}

engine::Size CustomSwitch::getSwitchSize() {
    // The bounding box includes the item's scale, unlike the content size used for the knob's
    // places.
    return switchItem_->getBoundingBox().size;
}
