// The Halloween room's own steps: view decorations, tap steps, the item step and the clear step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;
class PopUpLayer;

namespace engine {
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace engine

class HalloweenActionManager {
public:
    static HalloweenActionManager* manager;
    static HalloweenActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    // Answers whether a step took the key, so that the close-up can go on when none did.
    bool itemAction(std::string key, PopUpLayer* closeUp, const std::function<void(bool)>& done);
    void clearAction(std::string key, engine::Sprite* successSprite);

    // Three bursts of sand, one after another (mode 0) or all at once (any other mode); not run.
    engine::FiniteTimeAction* createSands(engine::Node* view, int mode);
    // Adds the three zombie hands to `view` at once and answers their rise and fall; not run.
    engine::FiniteTimeAction* createHands(engine::Node* view);

private:
    void spiderDecoration(MainSprite* view);
    void catDecoration(MainSprite* view);
    void towerDecoration(MainSprite* view);
    void ghostDecoration(MainSprite* view);
    void graveDecoration(MainSprite* view);
    void macaronDecoration(MainSprite* view);

    void candleStep(MainSprite* view, const std::function<void(bool)>& done);
    void monkeyStep(MainSprite* view, const std::function<void(bool)>& done);
    void pigStep(MainSprite* view, const std::function<void(bool)>& done);
    void scopStep(MainSprite* view, const std::function<void(bool)>& done);
    void clearStep(MainSprite* view);
    void candyStep(PopUpLayer* closeUp, const std::function<void(bool)>& done);
    void ghostsOnClear(engine::Sprite* successSprite);
};
