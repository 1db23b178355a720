// The image button of every screen: it grows while the finger is on it, shrinks back when the
// finger leaves or lifts, and calls its tap callback once its resting size is restored. It
// plays no sound; screens play the click in their callbacks.
#pragma once

#include "engine/scene/MenuItemSprite.h"

class MenuItemScale : public engine::MenuItemSprite {
public:
    // The same node may be both images; the button then shows it while pressed too.
    static MenuItemScale* create(engine::Node* normal, engine::Node* selected, const Callback& callback);
    // A null pressed file makes the pressed image a darkened sprite of the normal file.
    static MenuItemScale* create(const char* normal, const char* selected, const Callback& callback);

    virtual bool initWithImage(engine::Node* normal, engine::Node* selected, const Callback& callback);
    virtual bool initWithImage(const char* normal, const char* selected, const Callback& callback);

    // The engine item's callback: a release inside the button, after unselected().
    void onTapThis(engine::Ref* sender);

    void selected() override;
    void unselected() override;

    // What a tap calls, after the button is back at its resting size (the grid view sets it).
    void setTapCallback(const Callback& callback) { tapCallback_ = callback; }

    // Set before the first press to change how much the button grows.
    void setTappedScale(float scale) { tappedScale_ = scale; }
    float getTappedScale() const { return tappedScale_; }

    virtual int getSeNo();
    virtual void setSeNo(int number);

    MenuItemScale() = default;

protected:
    // The press and release animations carry this tag so each finds and replaces the other.
    static constexpr int kScaleActionTag = 0x5CA1E;

    // Only logged at a tap; no sound is played.
    int seNo_ = 0;
    Callback tapCallback_;
    float restingScale_ = 1.0f;
    float tappedScale_ = 1.1f;
};
