// The temple's own steps: view decorations and tap steps.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;

class TempleActionManager {
public:
    static TempleActionManager* manager;
    static TempleActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
};
