/*
 * Holds a list of menu items of which one at a time is a child of the toggle. subItems_ keeps a
 * reference to each, shown or not, while show() swaps the child and takes over its size. Presses
 * are passed on to the shown item, but a tap runs the toggle's own callback.
 */
#include "engine/scene/MenuItemToggle.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback,
                                                   const std::vector<MenuItem*>& items) {
    return createAutoreleasedWith<MenuItemToggle>(
        [&](MenuItemToggle& toggle) { return toggle.initWithCallback(callback, items); });
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return createWithCallback(nullptr, std::vector<MenuItem*>{item});
}

bool MenuItemToggle::initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(callback))
        return false;
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    for (MenuItem* item : items)
        addSubItem(item);
    if (subItems_.empty()) {
        log("MenuItemToggle: no items");
        return false;
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item)
        return;
    subItems_.emplace_back(item);
    // The first item is shown at once and gives the toggle its size; later ones wait in the list
    // for their index.
    if (subItems_.size() == 1)
        show(0);
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index >= subItems_.size() || index == selectedIndex_)
        return;
    show(index);
}

void MenuItemToggle::show(unsigned int index) {
    // Detaching without cleanup keeps the item's actions and schedules for its next turn, and
    // subItems_ keeps it alive meanwhile.
    if (MenuItem* current = getSelectedItem(); current && current->getParent() == this)
        removeChild(current, false);
    selectedIndex_ = index;
    MenuItem* shown = subItems_[index].get();
    // addChild refuses a node that has a parent, so the item leaves its old one first.
    if (shown->getParent())
        shown->removeFromParentAndCleanup(false);
    addChild(shown);
    const Size size = shown->getContentSize();
    setContentSize(size);
    // A MenuItem is anchored in its middle by default, so an 80 by 40 item placed at (40, 20)
    // fills the toggle exactly.
    shown->setPosition(Vec2(size.width / 2, size.height / 2));
}

// Three items step through 0, 1, 2 and back to 0; with a single item only the callback runs. The
// modulo needs a non-empty list, which initWithCallback demands.
void MenuItemToggle::activate() {
    if (!enabled_)
        return;
    // Flip first: the callback reads the new index.
    setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned int>(subItems_.size()));
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* shown = getSelectedItem())
        shown->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* shown = getSelectedItem())
        shown->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    MenuItem::setEnabled(enabled);
    // Hidden items are switched too, so that one shown later agrees with the toggle.
    for (auto& item : subItems_)
        item->setEnabled(enabled);
}

}  // namespace engine
