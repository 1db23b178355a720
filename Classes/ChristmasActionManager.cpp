#include "ChristmasActionManager.h"

ChristmasActionManager* ChristmasActionManager::manager = nullptr;

ChristmasActionManager* ChristmasActionManager::getInstance() {
    if (!manager) {
        manager = new ChristmasActionManager();
    }
    return manager;
}

void ChristmasActionManager::backAction(std::string, MainSprite*) {}

void ChristmasActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}

bool ChristmasActionManager::itemAction(std::string, PopUpLayer*, const std::function<void(bool)>&) {
    return false;
}

void ChristmasActionManager::clearAction(std::string, engine::Sprite*) {}
