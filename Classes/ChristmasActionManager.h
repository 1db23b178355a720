// The Christmas room's own steps: decorations of a freshly built view, tap steps, the ending and
// the clear step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;
class PopUpLayer;

namespace engine {
class Node;
class ParticleSystemQuad;
class Sprite;
}  // namespace engine

class ChristmasActionManager {
public:
    static ChristmasActionManager* manager;
    static ChristmasActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    // Answers whether a step took the key, so that the close-up can go on when none did.
    bool itemAction(std::string key, PopUpLayer* closeUp, const std::function<void(bool)>& done);
    void clearAction(std::string key, engine::Sprite* successSprite);

    // A picture centred on `parent` (only its size is used), named after its frame, not attached.
    engine::Sprite* createSpriteToCenter(std::string frame, bool transparent, engine::Node* parent);
    // The room's fire, sized by `node`; the smaller fire in view 2. Not attached.
    engine::ParticleSystemQuad* getFireParticle(engine::Node* node);

private:
    void trainDecoration(MainSprite* view);
    void monkeyDecoration(MainSprite* view);
    void ratsDecoration(MainSprite* view);
    void treeDecoration(MainSprite* view);

    void trainStep(MainSprite* view, const std::function<void(bool)>& done);
    void putPictureStep(MainSprite* view, const std::function<void(bool)>& done);
    void movePictureStep(MainSprite* view, const std::function<void(bool)>& done);
    void pendulumStep(MainSprite* view, const std::function<void(bool)>& done);
    void axeStep(MainSprite* view, const std::function<void(bool)>& done);
    void fireStep(MainSprite* view, const std::function<void(bool)>& done);
    void baloonStep(MainSprite* view, const std::function<void(bool)>& done);
    void putStarStep(MainSprite* view, const std::function<void(bool)>& done);
    void lightupStep(MainSprite* view, const std::function<void(bool)>& done);
    void ballStep(int ball, MainSprite* view, const std::function<void(bool)>& done);

    // The ending: four stories with the finale between them, then the clear scene.
    void startEnding(MainSprite* view);
    void endingFinale(MainSprite* view);
    void endingLastScene(MainSprite* view, engine::Node* pigLayer);
    void endingLastJump(MainSprite* view, engine::Sprite* lastPig);
};
