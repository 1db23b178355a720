// The Halloween room's own steps: view decorations, tap steps, the item step and the clear step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;
class PopUpLayer;

namespace engine {
class Sprite;
}

class HalloweenActionManager {
public:
    static HalloweenActionManager* manager;
    static HalloweenActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    // Answers whether a step took the key, so that the close-up can go on when none did.
    bool itemAction(std::string key, PopUpLayer* closeUp, const std::function<void(bool)>& done);
    void clearAction(std::string key, engine::Sprite* successSprite);
};
