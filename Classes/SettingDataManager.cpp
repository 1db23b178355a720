/*
 * Reads and writes four on/off choices of the player through the engine's UserDefault store.
 * Setters write straight to the store and getters ask it again with a default, so a value counts
 * as soon as it is set and an untouched one needs no set-up.
 */
#include "SettingDataManager.h"

#include "engine/platform/UserDefault.h"

namespace {

// The values are stored under these names; after a change of name the player's earlier choice
// would no longer be found.
constexpr const char* kStopBgmKey = "StopBGM";
constexpr const char* kStopSeKey = "StopSE";
constexpr const char* kShowTapImageKey = "ShowTapImage";
constexpr const char* kAutoRemoveCatheKey = "AutoRemoveCathe";

engine::UserDefault& store() {
    return *engine::UserDefault::getInstance();
}

}  // namespace

SettingDataManager* SettingDataManager::manager = nullptr;

SettingDataManager* SettingDataManager::sharedManager() {
    if (manager == nullptr) {
        manager = new SettingDataManager();
        manager->init();
    }
    return manager;
}

void SettingDataManager::init() {}

void SettingDataManager::setStopBgm(bool stop) {
    stopBgm = stop;
    store().setBoolForKey(kStopBgmKey, stop);
}

bool SettingDataManager::getStopBgm() {
    return store().getBoolForKey(kStopBgmKey, false);
}

void SettingDataManager::setStopSe(bool stop) {
    stopSe = stop;
    store().setBoolForKey(kStopSeKey, stop);
}

bool SettingDataManager::getStopSe() {
    return store().getBoolForKey(kStopSeKey, false);
}

void SettingDataManager::setShowTapImage(bool show) {
    store().setBoolForKey(kShowTapImageKey, show);
}

bool SettingDataManager::getShowTapImage() {
    return store().getBoolForKey(kShowTapImageKey, false);
}

void SettingDataManager::setAutoRemoveCathe(bool autoRemove) {
    store().setBoolForKey(kAutoRemoveCatheKey, autoRemove);
}

// True until the player changes it, unlike the other three, which start out false.
bool SettingDataManager::getAutoRemoveCathe() {
    return store().getBoolForKey(kAutoRemoveCatheKey, true);
}
