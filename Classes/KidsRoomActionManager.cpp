#include "KidsRoomActionManager.h"

KidsRoomActionManager* KidsRoomActionManager::manager = nullptr;

KidsRoomActionManager* KidsRoomActionManager::getInstance() {
    if (!manager) {
        manager = new KidsRoomActionManager();
    }
    return manager;
}

void KidsRoomActionManager::backAction(std::string, MainSprite*) {}

void KidsRoomActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}
