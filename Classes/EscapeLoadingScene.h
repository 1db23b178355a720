// The loading screen of the title collection: plain light grey, whatever it is loading for.
#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

// Who opens the loading scene; it looks and behaves the same for each.
enum LoadingType : int {
    LoadingTypeLaunch = 0,    // the logo's catalogue check
    LoadingTypeQuitGame = 2,  // the in-game menu's way out
};

class EscapeLoadingScene : public engine::LayerColor {
public:
    static engine::Scene* createScene(LoadingType type);
    static EscapeLoadingScene* create(LoadingType type);
    ~EscapeLoadingScene() override;

    using engine::LayerColor::init;
    bool init(LoadingType type);
    void onEnterTransitionDidFinish() override;
    void createMain() {}
    void showPanelAd() {}
    void startLoadingTask() {}
    void addNotification() {}
};
