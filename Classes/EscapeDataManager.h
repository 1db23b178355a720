// The title catalogue and every storage path of the game: which titles the app carries, which
// one is played, where a title's resources and save files lie, and how a catalogue title stands
// against today's date and the installed app version.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Value.h"

// The state of a catalogue title, as the title collection shows it.
enum TitleCondition : int {
    TitleConditionNone = 0,
    TitleConditionBeforeVideo = 1,
    TitleConditionBeforeRelease = 2,
    TitleConditionNew = 3,
    TitleConditionReleased = 4,
    TitleConditionUpdated = 5,
    TitleConditionAd = 6,
    TitleConditionRemake = 7,
};

class EscapeDataManager {
public:
    static EscapeDataManager* manager;
    static EscapeDataManager* getInstance();

    void setPlayTitleNum(int index);

    // The catalogue.
    engine::ValueVector getTitleDataVector();
    engine::ValueMap getInfoDataMap();
    engine::ValueMap getTitleMapWithIndex(int index);
    std::string getTitleNameWithIndex(int index);
    std::string getPlayTitleName();
    std::string getPlayTitleVersion();
    std::string getTitleLocalNameWithIndex(int index);

    // Paths. A title whose key or version is not a safe folder name gets empty paths, so that
    // nothing of it is read, written or removed outside the writable folder.
    std::string getWritableFileDir(std::string name);
    std::string getIconDirWithFile(std::string name);
    std::string transformFileToDirectory(std::string name);
    std::string getTitleDirWithIndex(int index);
    std::string getPlayTitleDir();
    std::string getTitleResourceDir(int index);
    std::string getPlayTitleResourceDir();
    std::string getPlayTitleResourceDirWithFile(const char* file);
    std::string getTitleDataDirWithIndex(int index);
    std::string getTitleDataDirWithIndexAndFile(int index, const char* file);
    std::string getPlayTitleDataDirWithFile(const char* file);
    std::string getPlayTitleDataDirForSaveWithFile(const char* file);
    bool isExistTitleResource(int index);
    bool isExistPlayTitleResource();

    // Title conditions.
    TitleCondition getTypeTitleCondition(int index);
    TitleCondition getReleaseTitleCondition(int index);
    bool canPlayTitleOnAppVersion(int index);
    std::string getAdUrl(int index);
    int getIntDate(int index, const char* dateKey, const char* fieldKey);
    std::string getDateString(int index, const char* dateKey);

    // Cloud updates, downloads and the played title's atlases. Each completion that is set is
    // called exactly once, failures included (a request that could not reach Java, an HTTP
    // failure, a corrupt archive).
    void checkVersion(std::function<void(bool)> done);
    // One call of done per title whose icon is missing; answers how many calls will come.
    int loadingEachIconData(std::function<void(bool, std::string)> done);
    void loadingTitleData(std::function<void(bool)> done);
    void getUrlAndDownload(std::string cloudPath, std::string outDir, std::function<void(bool)> done);
    void getUrlAndDownloadd(std::string cloudPath, std::string outDir, std::function<void(bool)> done);
    void manageCatheAtlas(bool load, std::function<void()> done);
    void operateCathe(int index, bool load, std::function<void()> done);
    void deleteResourceDataOfPlayTitle();
    void deleteAllResourceData();

    // The packaged catalogue is read once per process; tests that swap it read it again.
    void reloadCatalogueForTesting();

private:
    EscapeDataManager() = default;
    const engine::ValueMap& packagedCatalogue();
    // The catalogue's titles and one title's entry, read in place (empty when absent).
    const engine::ValueVector& titleList();
    const engine::ValueMap& titleAt(int index);
    int dateNumberWithKey(int index, const char* dateKey);
    void replaceCatalogue(int version, bool downloaded, const std::function<void(bool)>& done);
    void removeOlderTitleResources(const std::string& key, int version);
    // The played title's "atlas", cut to the setting's limit (with a log line when `report`).
    int playTitleAtlasCount(bool report);
    void unloadAtlases(int index, int count, const std::function<void()>& done);

    int playTitleNum = 0;

    bool catalogueLoaded_ = false;
    engine::ValueMap catalogue_;
};
