// A menu item that steps through several items, showing one at a time. A tap first moves to
// the next item (wrapping) and then runs the callback, which reads the new index.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // Null items are skipped, so lists written with a closing nullptr work too.
    template <class... Items>
    static MenuItemToggle* createWithCallback(const Callback& callback, MenuItem* item, Items... items) {
        return createWithCallback(callback, std::vector<MenuItem*>{item, static_cast<MenuItem*>(items)...});
    }
    static MenuItemToggle* createWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);
    static MenuItemToggle* create(MenuItem* item);

    // Null entries are skipped; false when no item is left.
    virtual bool initWithCallback(const Callback& callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    unsigned int getSelectedIndex() const { return selectedIndex_; }
    // Out-of-range indexes are ignored.
    void setSelectedIndex(unsigned int index);
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemToggle() = default;

private:
    using MenuItem::initWithCallback;
    // Makes the item at index the one child shown, sized to it.
    void show(unsigned int index);

    std::vector<RefPtr<MenuItem>> subItems_;
    unsigned int selectedIndex_ = 0;
};

}  // namespace engine
