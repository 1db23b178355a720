#include "MenuForScroll.h"

#include "engine/scene/ScrollView.h"

MenuForScroll* MenuForScroll::create() {
    return createWithArray({});
}

MenuForScroll* MenuForScroll::createWithItems(engine::MenuItem* item,
                                              const std::vector<engine::MenuItem*>& list) {
    std::vector<engine::MenuItem*> items{item};
    items.insert(items.end(), list.begin(), list.end());
    return createWithArray(items);
}

MenuForScroll* MenuForScroll::createWithArray(const std::vector<engine::MenuItem*>& items) {
    return engine::createAutoreleasedWith<MenuForScroll>(
        [&](MenuForScroll& menu) { return menu.initWithArray(items); });
}

bool MenuForScroll::init() {
    return initWithArray({});
}

bool MenuForScroll::initWithArray(const std::vector<engine::MenuItem*>& items) {
    return Menu::initWithArray(items);
}

MenuForScroll::~MenuForScroll() = default;

bool MenuForScroll::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    return Menu::onTouchBegan(touch, event);
}

void MenuForScroll::onTouchMoved(engine::Touch* touch, engine::Event* event) {
    Menu::onTouchMoved(touch, event);
}

void MenuForScroll::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    Menu::onTouchEnded(touch, event);
}

void MenuForScroll::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    Menu::onTouchCancelled(touch, event);
}

void MenuForScroll::setScrollView(engine::ScrollView* view) {
    scrollView_ = view;
}
