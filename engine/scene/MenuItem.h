// A tappable node inside a Menu. The menu calls selected() when a touch goes down on it or
// comes back onto it, unselected() when the touch leaves, ends or is cancelled, and activate()
// on a release inside; activate() runs the callback while the item is enabled.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    // Receives the item that was activated.
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);

    bool init() override;
    virtual bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { callback_ = callback; }
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    virtual bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // The area that takes touches, in the parent's coordinates.
    Rect rect() const;

    MenuItem() = default;

protected:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

}  // namespace engine
