// An on/off switch: a knob that slides along a track tinted by the state. A tap toggles it and
// then calls the callback; setOn never calls it.
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "engine/scene/Menu.h"

namespace engine {
class MenuItemSprite;
class Sprite;
}  // namespace engine

class CustomSwitch : public engine::Menu {
public:
    using Callback = std::function<void(engine::Ref* sender)>;

    // The track is scaled to `height` points.
    static CustomSwitch* create(float height, const Callback& callback);

    using engine::Menu::init;
    bool init(float height, const Callback& callback);

    bool isOn() const { return on_; }
    // No animation.
    void setOn(bool on);
    void setOn(bool on, bool animated);
    void setOnColor(const engine::Color3B& color);
    void setOffColor(const engine::Color3B& color);
    // The item's bounding-box size.
    engine::Size getSwitchSize();

    void initialSwitchMenuItem();
    void onTapThis(engine::Ref* sender);
    void switchAnimation(bool animated);

    CustomSwitch() = default;
    ~CustomSwitch() override;

private:
    // Every track image carries this name, so one loop recolours them all.
    static constexpr const char* kTrackName = "backSprite";

    void setTrackColor(const engine::Color3B& color);

    Callback callback_;
    engine::Color3B onColor_;
    engine::Color3B offColor_;
    engine::Sprite* knob_ = nullptr;
    engine::MenuItemSprite* switchItem_ = nullptr;
    bool on_ = false;
    // In the item's own coordinates.
    engine::Vec2 onPlace_;
    engine::Vec2 offPlace_;
    float switchHeight_ = 0;
};
