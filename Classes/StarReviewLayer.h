// The modal prompt that asks for a rating of the played room: the player's earlier rating, a
// tap on the stars to choose one to five, and Submit, which moves the title's star counters in
// the cloud and records the new rating.
#pragma once

#include "StarsReviewLayerDelegate.h"
#include "engine/base/Types.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Label;
class Sprite;
class Touch;
}  // namespace engine

class StarsSprite;

class StarReviewLayer : public engine::LayerColor {
public:
    enum ButtonTag { ButtonCancel = 0, ButtonSubmit = 1 };

    static StarReviewLayer* create();

    bool init() override;
    void setDelegate(StarsReviewLayerDelegate* delegate) { delegate_ = delegate; }
    void pushMenuButton(int tag);
    void close();

    virtual bool getIsAnimating() const { return isAnimating_; }
    virtual void setIsAnimating(bool animating) { isAnimating_ = animating; }

    StarsSprite* getStars() const { return stars_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::Label* getMessage() const { return message_; }
    // The rectangle of the layer where a touch chooses stars.
    engine::Rect starArea() const;

private:
    void createPanel();
    void createButtons();
    void showAnimation();
    void addTouchListener();
    bool onTouchBegan(engine::Touch* touch);
    void reject();
    void submit();

    StarsSprite* stars_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Label* message_ = nullptr;
    StarsReviewLayerDelegate* delegate_ = nullptr;
    float panelWidth_ = 0;
    float panelHeight_ = 0;
    float titleHeight_ = 0;
    float buttonHeight_ = 0;
    bool isAnimating_ = false;
};
