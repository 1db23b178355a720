#include "ContentsAlert.h"

ContentsAlert* ContentsAlert::create(std::string pictureFrame, std::string title, std::string text,
                                     std::vector<std::string> buttons, const Callback& callback) {
    return engine::createAutoreleasedWith<ContentsAlert>(
        [&](ContentsAlert& alert) { return alert.init(pictureFrame, title, text, buttons, callback); });
}

bool ContentsAlert::init(std::string pictureFrame, std::string title, std::string text,
                         std::vector<std::string> buttons, const Callback& callback) {
    if (!CustomAlert::init(std::move(title), "", std::move(buttons), callback))
        return false;
    pictureFrame_ = std::move(pictureFrame);
    text_ = std::move(text);
    return true;
}

ContentsAlert::~ContentsAlert() = default;

void ContentsAlert::setAlertFont(std::string font) {
    CustomAlert::setAlertFont(font);
}

void ContentsAlert::createMenues() {}
