// The clear screen: the play record's time and hint count, the room's picture, falling
// confetti, three share buttons and the way on to the after-game dialog.
#pragma once

#include <string>

#include "StarsReviewLayerDelegate.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class ClearScene : public engine::LayerColor, public StarsReviewLayerDelegate {
public:
    enum ShareTag { ShareTwitter = 0, ShareFacebook = 1, ShareLine = 2 };
    static constexpr float kReviewDelayAfterOffer = 0.5f;

    static engine::Scene* createScene();
    static ClearScene* create();
    ~ClearScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    void createSuccessObject();
    void createParticle();
    void createNextButton();
    void createShareMenu();
    void showReviewLayer();
    // The star rating; no road of the game opens it.
    void showStarReviewLayer();
    void didClosedStarsReviewLayer() override;

    // "Time hh:mm:ss" and the hint count, as the record line shows them.
    static std::string recordText(int seconds, int hints);
    // What the share buttons send.
    static std::string shareText();

private:
    void onNext();
    void showCollectionOffer();
    void onShare(engine::Ref* sender);

    void showAppReviewRequest();

    bool armed = false;
    // Star ratings closed in this process: every fourth may ask for a store review.
    static int closedStarReviews;
};
