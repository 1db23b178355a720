// A layer of menu items with its own one-by-one touch listener: a touch that goes down on an
// enabled, visible item selects it, moving off and back onto items follows the finger, and a
// release activates the item under it. Subclasses may override the touch handlers.
#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"

namespace engine {

class Event;
class Touch;

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    // Null items are skipped, so lists written with a closing nullptr work too.
    template <class... Items>
    static Menu* create(MenuItem* item, Items... items) {
        return createWithArray(std::vector<MenuItem*>{item, static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);

    bool init() override;
    // Null entries are skipped. Installs the touch listener (swallowing).
    virtual bool initWithArray(const std::vector<MenuItem*>& items);

    void addItem(MenuItem* item);

    void alignItemsVertically();
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally();
    void alignItemsHorizontallyWithPadding(float padding);

    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    virtual bool isEnabled() const { return enabled_; }
    State getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // The menu's listener swallows the touches it claims unless told otherwise.
    void setSwallowTouches(bool swallow);
    EventListenerTouchOneByOne* getTouchListener() const { return touchListener_.get(); }

    // Touch and event may be null for a cancel that does not come from the dispatcher.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void onExit() override;

    Menu() = default;
    ~Menu() override;

protected:
    // The front-most enabled, visible item under the touch, or null.
    virtual MenuItem* getItemForTouch(Touch* touch);
    // Makes the listener bound to the four handlers above and registers it with this menu's
    // scene-graph priority.
    void installTouchListener();
    bool isShownInTree() const;

    RefPtr<EventListenerTouchOneByOne> touchListener_;
    // Held so that an item removed while pressed is not used after it is freed.
    RefPtr<MenuItem> selectedItem_;
    State state_ = State::WAITING;
    bool enabled_ = true;
};

}  // namespace engine
