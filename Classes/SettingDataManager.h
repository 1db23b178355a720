// The player's stored settings (sound switches, tap particle, cache row), kept in
// the engine's key-value store. Every getter reads the store anew; nothing is cached.
#pragma once

class SettingDataManager {
public:
    static SettingDataManager* manager;
    static SettingDataManager* sharedManager();

    void init();

    void setStopBgm(bool stop);
    bool getStopBgm();
    void setStopSe(bool stop);
    bool getStopSe();
    void setShowTapImage(bool show);
    bool getShowTapImage();
    void setAutoRemoveCathe(bool autoRemove);
    bool getAutoRemoveCathe();

private:
    SettingDataManager() = default;

    // Copies of the last values stored through the setters; nothing reads them.
    bool stopBgm = false;
    bool stopSe = false;
};
