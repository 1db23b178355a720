// The guest house's own steps: view decorations, tap steps with the keypad and the item step.
// A stateless singleton: what a step needs later is captured in its actions' call-backs.
#pragma once

#include <functional>
#include <string>

class MainSprite;
class PopUpLayer;

class GuestHouseActionManager {
public:
    static GuestHouseActionManager* manager;
    static GuestHouseActionManager* getInstance();

    void backAction(std::string key, MainSprite* view);
    void touchAction(std::string key, MainSprite* view, const std::function<void(bool)>& done);
    // Answers whether a step took the key, so that the close-up can go on when none did.
    bool itemAction(std::string key, PopUpLayer* closeUp, const std::function<void(bool)>& done);

private:
    void lightDecoration(MainSprite* view);
    void catDecoration(MainSprite* view);
    void mapDecoration(MainSprite* view);
    void mouseDecoration(MainSprite* view);
    void switchStep(PopUpLayer* closeUp, const std::function<void(bool)>& done);

    void reserveStep(std::string character, MainSprite* view, const std::function<void(bool)>& done);
    void giveStep(MainSprite* view, const std::function<void(bool)>& done);
    void batteryStep(MainSprite* view, const std::function<void(bool)>& done);
    void dartsStep(MainSprite* view, const std::function<void(bool)>& done);
    void diskStep(int disk, MainSprite* view, const std::function<void(bool)>& done);
    void connectStep(MainSprite* view, const std::function<void(bool)>& done);
    void errorStep(MainSprite* view, const std::function<void(bool)>& done);
};
