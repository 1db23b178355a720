// The temple's own steps: view decorations and tap steps, among them the pig keys' passcode.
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

private:
    void monkeyDecoration(MainSprite* view);
    void lightDecoration(MainSprite* view);
    void mouseDecoration(MainSprite* view);

    void matchStep(MainSprite* view, const std::function<void(bool)>& done);
    void towelStep(MainSprite* view, const std::function<void(bool)>& done);
    void moneyStep(int coin, MainSprite* view, const std::function<void(bool)>& done);
    void pigStep(int key, MainSprite* view, const std::function<void(bool)>& done);
    void cloudStep(MainSprite* view, const std::function<void(bool)>& done);
    void tanukiStep(MainSprite* view, const std::function<void(bool)>& done);
};
