// The title screen: the room picture, the title band and START, CONTINUE and SETTING fading in.
// Each entry counts a play in the title's records; START and CONTINUE lead to the play scene.
#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Ref;
}  // namespace engine

class TitleScene : public engine::LayerColor {
public:
    enum ButtonTag { ButtonStart = 0, ButtonContinue = 1, ButtonSetting = 2 };
    static constexpr float kFadeToGame = 0.5f;
    static constexpr float kInterstitialDelay = 0.5f;

    static engine::Scene* createScene();
    static TitleScene* create();
    ~TitleScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void createMenus();
    void addNotification();
    void recordTitleData();
    void replaceToGameScene();
    void showInfoLayer();
    void showIS(float elapsed);

private:
    void onButton(engine::Ref* sender, engine::Label* label);
    void startNewGame();

    bool leaving = false;
};
