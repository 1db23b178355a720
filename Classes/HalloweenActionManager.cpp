#include "HalloweenActionManager.h"

HalloweenActionManager* HalloweenActionManager::manager = nullptr;

HalloweenActionManager* HalloweenActionManager::getInstance() {
    if (!manager) {
        manager = new HalloweenActionManager();
    }
    return manager;
}

void HalloweenActionManager::backAction(std::string, MainSprite*) {}

void HalloweenActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}

bool HalloweenActionManager::itemAction(std::string, PopUpLayer*, const std::function<void(bool)>&) {
    return false;
}

void HalloweenActionManager::clearAction(std::string, engine::Sprite*) {}
