#include "TokyoActionManager.h"

TokyoActionManager* TokyoActionManager::manager = nullptr;

TokyoActionManager* TokyoActionManager::getInstance() {
    if (!manager) {
        manager = new TokyoActionManager();
    }
    return manager;
}

void TokyoActionManager::backAction(std::string, MainSprite*) {}

void TokyoActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}

void TokyoActionManager::clearAction(std::string, engine::Sprite*) {}
