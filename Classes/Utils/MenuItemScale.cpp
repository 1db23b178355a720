#include "MenuItemScale.h"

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
    return initWithNormalSprite(normal, selected, nullptr,
                                [this](engine::Ref* sender) { onTapThis(sender); });
}

bool MenuItemScale::initWithImage(const char* /*normal*/, const char* /*selected*/,
                                  const Callback& /*callback*/) {
    return false;
}

void MenuItemScale::onTapThis(engine::Ref* /*sender*/) {
    if (tapCallback_)
        tapCallback_(this);
}

void MenuItemScale::selected() {
    MenuItemSprite::selected();
}

void MenuItemScale::unselected() {
    MenuItemSprite::unselected();
}

int MenuItemScale::getSeNo() {
    return seNo_;
}

void MenuItemScale::setSeNo(int number) {
    seNo_ = number;
}
