/*
 * Keeps the state shared by menu items: a callback, an enabled flag and a selected flag.
 * selected() and unselected() only record the flag here, which leaves the looks to subclasses,
 * while activate() is the one place that runs the callback.
 */
#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem* MenuItem::create() {
    return createAutoreleased<MenuItem>();
}

MenuItem* MenuItem::create(const Callback& callback) {
    return createAutoreleasedWith<MenuItem>([&](MenuItem& item) { return item.initWithCallback(callback); });
}

bool MenuItem::init() {
    return initWithCallback(nullptr);
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    callback_ = callback;
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    // The callback may remove the item or its whole menu.
    RefPtr<MenuItem> keepAlive(this);
    // Calling a copy lets the callback replace callback_ through setCallback() without destroying
    // the function that is running.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// Position (100, 50), size 80 by 40 and a middle anchor give the corner (60, 30). Scale and
// rotation are left out.
Rect MenuItem::rect() const {
    const Vec2 position = getPosition();
    const Size size = getContentSize();
    const Vec2 anchor = getAnchorPoint();
    return Rect(position.x - size.width * anchor.x, position.y - size.height * anchor.y, size.width,
                size.height);
}

}  // namespace engine
