// The play scene: from the bottom, the bottom banner's band, the arrow bar, the room view, the
// item bar and the top banner's band. It starts the play time and the music, tells the opening
// story on the first game, and turns the play state's events into view changes and close-ups.
#pragma once

#include "MainSpriteDelegate.h"
#include "ReplaceType.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

class MainSprite;
class TopMenuSprite;
class UnderMenuSprite;

class GameScene : public engine::LayerColor, public MainSpriteDelegate {
public:
    static constexpr float kBarDensityThreshold = 40;
    static constexpr float kViewHeightPerWidth = 1.1f;
    static constexpr float kInterstitialDelay = 0.5f;
    static constexpr int kInterstitialEveryReturns = 3;
    static constexpr float kMusicVolume = 0.6f;

    static engine::Scene* createScene();
    static GameScene* create();
    ~GameScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void createTopMenu();
    void createUnderMenu();
    void createMain();
    void addNotification();
    void changeMainSprite(ReplaceType type) override;
    void showIS(float elapsed);

    // The view's rectangle: its centre and its size.
    engine::Rect getMainRect() const;
    MainSprite* getMainSprite() const { return mainSprite; }
    TopMenuSprite* getTopMenu() const { return topMenu; }
    UnderMenuSprite* getUnderMenu() const { return underMenu; }
    float getTopBannerHeight() const { return topBannerHeight; }
    float getMenuHeight() const { return topMenuHeight; }

private:
    void layOut();
    void addBlackFiller(float height, float centreY);
    void showOpening();

    float topBannerHeight = 0;
    float bottomBannerHeight = 0;
    float mainHeight = 0;
    float topMenuHeight = 0;
    float underMenuHeight = 0;
    TopMenuSprite* topMenu = nullptr;
    MainSprite* mainSprite = nullptr;
    UnderMenuSprite* underMenu = nullptr;
    bool entered = false;
    // The play time stops in the background even while the menu covers this scene.
    engine::RefPtr<engine::EventListenerCustom> backgroundListener;
    engine::RefPtr<engine::EventListenerCustom> foregroundListener;
};
