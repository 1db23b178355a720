// The in-game menu pushed over the play scene: back to the game, the hints of the current goal
// and the how-to-play overlay, with a panel ad of its own.
#pragma once

#include "RewardMovieManager.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
class MenuItem;
}

class SettingScene : public engine::LayerColor, public RewardMovieManagerDelegate {
public:
    enum ButtonTag { ButtonHint = 0, ButtonHelp = 1 };
    static constexpr float kPopFade = 0.5f;
    static constexpr uint8_t kHelpOpacity = 240;

    static engine::Scene* createScene();
    static SettingScene* create();
    ~SettingScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void createMenues();
    void showPanelAd();
    void showHintLayer();
    void createHintLayer(float elapsed);
    void didCloseRewardMovie(bool rewarded) override;
    // The way out of the game to the loading scene, which no button offers: with backOnly it is
    // the back button, otherwise it asks first.
    void quitGame(bool backOnly);

private:
    void onBack();
    void onButton(engine::Ref* sender);
    void scheduleHintLayer();

    engine::MenuItem* backButton = nullptr;
};
