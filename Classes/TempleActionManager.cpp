#include "TempleActionManager.h"

TempleActionManager* TempleActionManager::manager = nullptr;

TempleActionManager* TempleActionManager::getInstance() {
    if (!manager) {
        manager = new TempleActionManager();
    }
    return manager;
}

void TempleActionManager::backAction(std::string, MainSprite*) {}

void TempleActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}
