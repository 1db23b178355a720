// The Tokyo room's own steps: view decorations, tap steps with the piano, the ending and the
// clear step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;

namespace engine {
class Sprite;
}

class TokyoActionManager {
public:
    static TokyoActionManager* manager;
    static TokyoActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    void clearAction(std::string key, engine::Sprite* successSprite);
};
