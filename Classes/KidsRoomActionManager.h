// The kids' room's own steps: trains, the clock, the score lamps and the ball games.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;

class KidsRoomActionManager {
public:
    static KidsRoomActionManager* manager;
    static KidsRoomActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
};
