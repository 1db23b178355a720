#include "CustomAlert.h"

#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

CustomAlert* CustomAlert::create(std::string title, std::string message, std::vector<std::string> buttons,
                                 const Callback& callback) {
    return engine::createAutoreleasedWith<CustomAlert>(
        [&](CustomAlert& alert) { return alert.init(title, message, buttons, callback); });
}

bool CustomAlert::init() {
    return init("", "", {""}, nullptr);
}

bool CustomAlert::init(std::string title, std::string message, std::vector<std::string> buttons,
                       const Callback& callback) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    title_ = std::move(title);
    message_ = std::move(message);
    buttonTitles_ = std::move(buttons);
    callback_ = callback;
    return true;
}

CustomAlert::~CustomAlert() = default;

int CustomAlert::getSelectedButtonNum() {
    return selectedButtonNum_;
}

void CustomAlert::setSelectedButtonNum(int number) {
    selectedButtonNum_ = number;
}

void CustomAlert::setAlertFont(std::string /*font*/) {}

void CustomAlert::createMain() {}

void CustomAlert::arrange() {}

void CustomAlert::showAnimation() {}

void CustomAlert::closeAnimation(bool /*withCallback*/) {}

void CustomAlert::addTouchListener() {}

void CustomAlert::setTitleColor(const char* /*hex*/) {}

void CustomAlert::setMessageColor(const char* /*hex*/) {}

float CustomAlert::getMessageLineHeight() {
    return 0;
}

void CustomAlert::setMessageLineHeight(float /*height*/) {}

void CustomAlert::setLabelConfig(std::string /*font*/, engine::Label* /*label*/) {}

void CustomAlert::displayCloseButton(const char* /*frameName*/) {}

void CustomAlert::onButtonTapped(engine::Ref* /*sender*/) {}
