/*
 * Wraps a node as a menu item that grows while pressed and changes colour while disabled.
 * selected() saves the scale in restingScale_ before enlarging the item, and zoomed_ tells
 * unselected() and activate() whether there is a zoom to undo. The item takes its size from the
 * label, so the touch area follows it.
 */
#include "engine/scene/MenuItemLabel.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"

namespace engine {

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    return createAutoreleasedWith<MenuItemLabel>(
        [&](MenuItemLabel& item) { return item.initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
    if (!label) {
        log("MenuItemLabel: no label");
        return false;
    }
    if (!initWithCallback(callback))
        return false;
    // The label is a child, so the item's own opacity and colour reach it only through cascading.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label == label_)
        return;
    if (label_)
        removeChild(label_, true);
    label_ = label;
    // This lines the label up with the rectangle from (0, 0) to the content size, which is the one
    // Menu tests touches against.
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    label->setPosition(Vec2::ZERO);
    addChild(label);
    enabledColor_ = label->getColor();
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setString(const std::string& text) {
    auto* textLabel = dynamic_cast<Label*>(label_);
    if (!textLabel)
        return;
    textLabel->setString(text);
    setContentSize(textLabel->getContentSize());
}

// The zoom is immediate: a pressed item must look pressed in the very frame of the touch.
void MenuItemLabel::selected() {
    if (!enabled_)
        return;
    MenuItem::selected();
    // A second selected() in a row must not save the zoomed scale as the resting one, or 1 would
    // grow to 1.2 and then 1.44.
    if (!zoomed_) {
        restingScale_ = getScale();
        zoomed_ = true;
    }
    setScale(restingScale_ * ZOOM_FACTOR);
}

void MenuItemLabel::unselected() {
    if (!enabled_)
        return;
    MenuItem::unselected();
    if (zoomed_)
        setScale(restingScale_);
    zoomed_ = false;
}

void MenuItemLabel::activate() {
    if (!enabled_)
        return;
    // The scale is restored before the callback runs, so the callback sees the item at rest.
    if (zoomed_)
        setScale(restingScale_);
    zoomed_ = false;
    MenuItem::activate();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // An unchanged flag must not reach the colour code: disabling twice would save the disabled
    // colour as enabledColor_ and lose the real one.
    if (enabled_ == enabled || !label_) {
        MenuItem::setEnabled(enabled);
        return;
    }
    if (!enabled) {
        enabledColor_ = label_->getColor();
        label_->setColor(disabledColor_);
    } else {
        label_->setColor(enabledColor_);
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
