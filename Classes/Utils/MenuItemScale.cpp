/*
 * Turns the engine item's press, release and tap events into changes of one scale. A press records
 * the current scale as the resting one and grows from it, a release shrinks back to it, and a tap
 * on an enabled button ends the animation at once and sets the resting scale directly. Both
 * animations share one tag, so a new one replaces the one still running.
 */
#include "MenuItemScale.h"

#include "engine/action/ScaleTo.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr float kScaleDuration = 0.1f;
const engine::Color3B kDarkenedPressedImage(105, 105, 105);

}  // namespace

MenuItemScale* MenuItemScale::create(engine::Node* normal, engine::Node* selected, const Callback& callback) {
    return engine::createAutoreleasedWith<MenuItemScale>(
        [&](MenuItemScale& item) { return item.initWithImage(normal, selected, callback); });
}

MenuItemScale* MenuItemScale::create(const char* normal, const char* selected, const Callback& callback) {
    return engine::createAutoreleasedWith<MenuItemScale>(
        [&](MenuItemScale& item) { return item.initWithImage(normal, selected, callback); });
}

bool MenuItemScale::initWithImage(engine::Node* normal, engine::Node* selected, const Callback& callback) {
    tapCallback_ = callback;
    restingScale_ = 1.0f;
    tappedScale_ = 1.1f;
    engine::log("スケールタップ");
    // The engine item gets this class's handler rather than `callback`, so setTapCallback() can
    // swap the callback later.
    return initWithNormalSprite(normal, selected, nullptr,
                                [this](engine::Ref* sender) { onTapThis(sender); });
}

bool MenuItemScale::initWithImage(const char* normal, const char* selected, const Callback& callback) {
    engine::Sprite* normalImage = normal ? engine::Sprite::create(normal) : nullptr;
    if (!normalImage)
        return false;
    // A pressed file that is named but fails to load gives null here, and the null goes on to the
    // base item.
    engine::Sprite* selectedImage = engine::Sprite::create(selected ? selected : normal);
    if (selectedImage && !selected)
        selectedImage->setColor(kDarkenedPressedImage);
    return initWithImage(normalImage, selectedImage, callback);
}

void MenuItemScale::selected() {
    MenuItemSprite::selected();
    if (!isEnabled())
        return;
    // A press during the shrink restarts from the stored size, so quick taps never ratchet it.
    if (getActionByTag(kScaleActionTag))
        stopActionByTag(kScaleActionTag);
    else
        restingScale_ = getScale();
    // The target is absolute: with a resting scale of 0.8 and a factor of 1.1 it is 0.88, wherever
    // an interrupted shrink had got to.
    engine::Action* grow = engine::ScaleTo::create(kScaleDuration, restingScale_ * tappedScale_);
    grow->setTag(kScaleActionTag);
    runAction(grow);
}

void MenuItemScale::unselected() {
    MenuItemSprite::unselected();
    if (!isEnabled())
        return;
    stopActionByTag(kScaleActionTag);
    engine::Action* shrink = engine::ScaleTo::create(kScaleDuration, restingScale_);
    shrink->setTag(kScaleActionTag);
    runAction(shrink);
}

void MenuItemScale::onTapThis(engine::Ref* /*sender*/) {
    if (isEnabled()) {
        // Ends the shrink that unselected() began, and every other action on the button with it.
        stopAllActions();
        setScale(restingScale_);
    }
    if (seNo_ != 0)
        engine::log("サウンドは%d", seNo_);
    if (tapCallback_)
        tapCallback_(this);
}

int MenuItemScale::getSeNo() {
    return seNo_;
}

void MenuItemScale::setSeNo(int number) {
    seNo_ = number;
}
