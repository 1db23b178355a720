// The first scene: the maker's logo on white with a busy indicator, replaced by the title one
// second after it has come in.
#pragma once

#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

class CorporationScene : public engine::LayerColor {
public:
    static constexpr float kWaitBeforeTitle = 1.0f;
    static constexpr float kFadeToTitle = 0.5f;
    static constexpr float kRetryDelay = 2.0f;
    // Every this many failed connection tries the player is told.
    static constexpr int kTriesPerNotice = 5;

    static engine::Scene* createScene();
    static CorporationScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void createLogo();
    void createIndicator();

    // The road to the title collection, which the launch does not take.
    void createListener();
    void transition(float elapsed);
    void startLoadingData();
};
