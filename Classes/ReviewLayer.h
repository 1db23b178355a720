// The after-game dialog over the clear scene. After the main game it releases the minigame and
// starts it on the saved play state; after the minigame it leads back to the title and to the
// store and the maker's pages.
#pragma once

#include "AlertBridgeDelegate.h"
#include "engine/scene/LayerColor.h"

enum ClearType : int {
    ClearTypeMainGame = 0,
    ClearTypeMinigame = 1,
};

class ReviewLayer : public engine::LayerColor, public native_plugin::AlertBridgeDelegate {
public:
    static constexpr float kFadeToMinigame = 1.0f;
    static constexpr float kFadeToTitle = 0.5f;
    static constexpr float kButtonPadding = 50;
    static constexpr int kOtherGameAlertTag = 1;

    static ReviewLayer* create();
    ~ReviewLayer() override;

    bool init() override;
    void alertDismissed(int tag, int buttonIndex) override;
    virtual ClearType getClearType() const;
    virtual void setClearType(ClearType type);

    void createListener();
    void createLabel();
    void createMenu();

private:
    void createMainGameMenu();
    void createMinigameMenu();
    void sendEvent(const char* format);
    void playMinigame();
    void backToTitle();
    void showOtherGameAlert();

    ClearType clearType = ClearTypeMainGame;
    // Set when a scene change has started: a second tap during its fade starts nothing.
    bool leaving = false;
};
