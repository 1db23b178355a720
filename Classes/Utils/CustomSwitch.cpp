#include "CustomSwitch.h"

CustomSwitch* CustomSwitch::create(float height, const Callback& callback) {
    return engine::createAutoreleasedWith<CustomSwitch>(
        [&](CustomSwitch& item) { return item.init(height, callback); });
}

bool CustomSwitch::init(float height, const Callback& callback) {
    switchHeight_ = height;
    callback_ = callback;
    return initWithArray({});
}

CustomSwitch::~CustomSwitch() = default;

void CustomSwitch::setOn(bool on) {
    setOn(on, false);
}

void CustomSwitch::setOn(bool on, bool animated) {
    if (on == on_)
        return;
    on_ = on;
    switchAnimation(animated);
}

void CustomSwitch::setOnColor(const engine::Color3B& color) {
    onColor_ = color;
}

void CustomSwitch::setOffColor(const engine::Color3B& color) {
    offColor_ = color;
}

engine::Size CustomSwitch::getSwitchSize() {
    return engine::Size::ZERO;
}

void CustomSwitch::initialSwitchMenuItem() {}

void CustomSwitch::onTapThis(engine::Ref* /*sender*/) {}

void CustomSwitch::switchAnimation(bool /*animated*/) {}

void CustomSwitch::setTrackColor(const engine::Color3B& /*color*/) {}
