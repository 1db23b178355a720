// The play state of the played title: held items, the three kinds of flags, passcode, selection,
// current view, hints, minigame progress and play records. Every change of a saved part rewrites
// that part's save file before the call returns. It also serves the title's description files
// and the app-wide tables as copies, and the current view's record also as read-only views.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ReplaceType.h"
#include "engine/base/Value.h"

// Argument of DataManager::record.
enum RecordType : int {
    RecordTypeStart = 0,  // start the play-time measurement
    RecordTypeStop = 1,   // stop it
    RecordTypeHint = 2,   // count one hint
};

class DataManager {
public:
    static DataManager* manager;
    static DataManager* sharedManager();

    virtual int getTemporaryHintIndex();
    virtual void setTemporaryHintIndex(int index);
    virtual int getSelectedItemID();
    virtual void setSelectedItemID(int itemID);
    virtual int getShowingItemID();
    virtual void setShowingItemID(int itemID);

    void init();
    void loadAllData();
    void resetAllData(bool deleteFiles);

    // Held items.
    void addNewItem(int itemID);
    std::vector<int> getItems();
    bool findItemWithItemID(int itemID);
    void changeItemWithIDs(int oldID, int newID);
    void separateItemWithIDs(int itemID, engine::ValueVector newIDs);
    void removeItemWithID(int itemID);
    bool isExistItemData();
    void loadItemData();
    void saveItemData();

    // Puzzle flags.
    void setEnableFlag(int flagID);
    bool getEnableFlagWithFlagID(int flagID);
    bool getEnableFlagWithFlagIDs(engine::ValueVector flagIDs);
    // Whether any flag from `first` to `last`, both included, is set. Walks the set flags, not
    // the range, so that a range from title data costs what the player holds.
    bool getEnableFlagBetweenFlagIDs(int64_t first, int64_t last);
    bool isExistFlagData();
    void loadFlagData();
    void saveFlagData();

    // Temporary flags (memory only) and other flags (saved).
    void setTemporaryFlag(std::string key, int value);
    engine::Value getTemporaryFlag(std::string key);
    void setOtherFlag(std::string key, int value);
    engine::Value getOtherFlag(std::string key);
    void loadOtherFlagData();
    void saveOtherFlagData();

    void appendPasscode(std::string part);
    void resetPasscode();
    std::string getPasscode();

    int getNowBack();
    void setNowBack(int backID, ReplaceType type);

    // Description files of the played title and the app-wide tables.
    engine::ValueMap getPlistMapWithKey(const char* file);
    engine::ValueMap getBackData();
    engine::ValueVector getTouchDataArray();
    engine::Value getAnimationData(int animationID);
    engine::ValueMap getItemData(int itemID);
    engine::ValueVector getStoryData(std::string storyKey);
    engine::ValueMap getSupplementsMap();
    engine::ValueMap getRemoveSupplementsMap();
    engine::ValueVector getCoverNames();
    engine::ValueVector getTemporarySupplementsVec();
    engine::ValueVector getOtherFlagSupplementsVec();
    engine::ValueVector getParticleVector();
    engine::ValueMap getCustomSupplementsMap(std::string kind);
    engine::ValueMap getPanelData();
    std::string getTitleSE();
    std::string getBgmName(bool ending);
    std::string getColorCodeData(std::string colourName);

    // Read-only views of the current view's record inside the description cache, for builds that
    // only read: no copy, a read never inserts, and absent parts read as empty. Valid until the
    // cache is dropped (resetAllData); not to be kept.
    const engine::ValueMap& backDataView();
    const engine::ValueMap& supplementsMapView();
    const engine::ValueMap& removeSupplementsMapView();
    const engine::ValueVector& coverNamesView();
    const engine::ValueVector& temporarySupplementsView();
    const engine::ValueVector& otherFlagSupplementsView();
    const engine::ValueVector& particleView();
    const engine::ValueMap& customSupplementsMapView(const std::string& kind);
    // The current view's touch areas without a copy, to be kept: they hold their description
    // file alive after the cache drops it.
    std::shared_ptr<const engine::ValueVector> sharedTouchDataArray();

    // Texts in the device language.
    std::string getAppName();
    std::string getHashTag();
    std::string getSystemMessage(std::string key);

    // Hints.
    int getFlagIDForHint();
    engine::ValueVector getHintArray();
    int getHintCount();
    std::string getHintMessage(int index);
    std::string getHintTitle(int index);
    void setReleasedHintIndex(int index);
    bool isReleasedHint(int index);
    void loadReleasedHintData();
    void saveReleasedHintData();

    // Minigame.
    engine::ValueMap getMiniGameData();
    engine::ValueMap getMysteryMap(int mysteryID);
    std::string getMysteryCorrectSupName(int mysteryID);
    bool isPlayingMinigame();
    void foundMystery();
    int getFoundMysteryCount();
    void resetMinigameData();
    void loadMinigameData();
    void saveMinigameData();

    // Play records and title records.
    void record(RecordType type);
    engine::Value getRecordData(RecordType type);
    void loadRecordData();
    void saveRecordData();
    engine::ValueMap loadTitleRecordDataWithIndex(int titleIndex);
    engine::ValueMap loadPlayTitleRecordData();
    void saveTitleRecordDataOnPlay(engine::ValueMap records);
    engine::Value getTitleRecordDataWithIndex(int titleIndex, const char* key);
    engine::Value getPlayTitleRecordData(const char* key);
    void recordTitleData(const char* key, engine::Value value);
    void recordTitleDatas(engine::ValueMap values);
    bool checkTimeCondition(int titleIndex, const char* band);
    bool isUpdateCondition(int titleIndex);

    // The colour and message tables are kept for the life of the process; tests that swap the
    // packaged data read them again.
    void reloadAppTablesForTesting();

    // Read-only views of the flag maps, for reports of the whole play state (the desktop
    // runner's state line); the game itself asks by key.
    const engine::ValueMap& getEnableFlags() const { return enableFlags; }
    const engine::ValueMap& getTemporaryFlags() const { return temporaryFlags; }
    const engine::ValueMap& getOtherFlags() const { return otherFlags; }

protected:
    DataManager() = default;

    std::vector<int> items;
    engine::ValueMap enableFlags;
    engine::ValueMap releasedHints;
    int temporaryHintIndex = 0;
    engine::ValueMap minigameData;
    engine::ValueMap temporaryFlags;
    engine::ValueMap otherFlags;
    engine::ValueMap recordData;
    int nowBack = 0;
    std::string passcode;
    int selectedItemID = 0;
    int showingItemID = 0;
    std::map<std::string, std::shared_ptr<const engine::ValueMap>> plistCache;

private:
    const std::shared_ptr<const engine::ValueMap>& cachedPlistFile(const char* file);
    const engine::ValueMap& cachedPlist(const char* file);
    const engine::Value& currentViewRecord(const char* file);
    // A description file or app-wide table, checked; empty (with a line) when missing or unreadable.
    engine::ValueMap readTitleFile(const std::string& path, const std::string& name);
    engine::ValueMap readHintTable();
    int flagIDForHint(const engine::ValueMap& hints);
    void logFlagsWithoutHints(int64_t first, int64_t last, int& linesLeft);
    void sweepSaveFolder();
    engine::Value readSaveFile(const char* file, engine::Value::Type root);
    engine::Value readSaveFileAtPath(const std::string& path, engine::Value::Type root);
    bool writeSaveFile(const char* file, const engine::ValueMap& root, const char* beforeFormat,
                       const char* afterFormat);
    bool writeSaveFile(const char* file, const engine::ValueVector& root, const char* beforeFormat,
                       const char* afterFormat);
    void dispatchEvent(const char* name, void* userData);

    bool colorTableLoaded_ = false;
    engine::ValueMap colorTable_;
    bool systemMessagesLoaded_ = false;
    engine::ValueMap systemMessages_;
};
