#include "GuestHouseActionManager.h"

GuestHouseActionManager* GuestHouseActionManager::manager = nullptr;

GuestHouseActionManager* GuestHouseActionManager::getInstance() {
    if (!manager) {
        manager = new GuestHouseActionManager();
    }
    return manager;
}

void GuestHouseActionManager::backAction(std::string, MainSprite*) {}

void GuestHouseActionManager::touchAction(std::string, MainSprite*, const std::function<void(bool)>& done) {
    done(true);
}

bool GuestHouseActionManager::itemAction(std::string, PopUpLayer*, const std::function<void(bool)>&) {
    return false;
}
