#include "DataManager.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "Common.h"
#include "EscapeDataManager.h"
#include "TitleDataCheck.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// The seven save files of a title's data folder.
constexpr const char* kItemFile = "itemData.plist";                  // array of item IDs
constexpr const char* kFlagFile = "flagData.plist";                  // "%d" flag ID -> true
constexpr const char* kReleasedHintFile = "releasedHintData.plist";  // "%d_%d" -> 1
constexpr const char* kMinigameFile = "minigameData.plist";          // "count" -> int
constexpr const char* kOtherFlagFile = "otherFlagData.plist";        // name -> decimal text
constexpr const char* kRecordFile = "recordData.plist";              // see the record keys
constexpr const char* kTitleRecordFile = "titleRecordData.plist";    // see the title record keys

constexpr const char* kMinigameCountKey = "count";
constexpr const char* kRecordTimeKey = "recordtime";
constexpr const char* kRecordDateKey = "recorddate";
constexpr const char* kRecordHintKey = "recordhint";
constexpr const char* kPlayCountKey = "recordplaycount";
constexpr const char* kLastPlayVersionKey = "recordlastplayversion";
constexpr const char* kPreMovieKey = "recordpremovie";

// Description files of the played title and the app-wide tables.
constexpr const char* kBackFile = "back.plist";
constexpr const char* kTouchFile = "touch.plist";
constexpr const char* kAnimationFile = "animation.plist";
constexpr const char* kItemDescriptionFile = "item.plist";
constexpr const char* kStoryFile = "story.plist";
constexpr const char* kOtherStringsFile = "otherStrings.plist";
constexpr const char* kMinigameDescriptionFile = "minigame.plist";
constexpr const char* kPanelAdFile = "panelAd.plist";
constexpr const char* kHintFile = "flag.plist";
constexpr const char* kColorFile = "color.plist";
constexpr const char* kSystemMessageFile = "app_text.plist";

constexpr const char* kReloadItemsEvent = "reloadItems";
constexpr const char* kWillChangeBackEvent = "willChangeBack";
constexpr const char* kFoundMysteryEvent = "foundMystery";

constexpr int kFirstView = 1;

// Lines "flag%dは存在しません" one goal search writes at most.
constexpr int kMaxMissingHintLines = 1000;

engine::FileUtils& files() {
    return *engine::FileUtils::getInstance();
}

EscapeDataManager& titles() {
    return *EscapeDataManager::getInstance();
}

std::string decimal(int number) {
    return std::to_string(number);
}

// The flag ID a key names when a lookup by that ID would find it: the plain decimal of a
// positive int.
std::optional<int> flagIDOfKey(const std::string& key) {
    const int64_t number = engine::parseLeadingInteger(key);
    if (number < 1 || number > INT32_MAX || key != decimal(static_cast<int>(number)))
        return std::nullopt;
    return static_cast<int>(number);
}

// Times and counts read from a damaged save file stop at their bounds instead of wrapping round.
int64_t addedWithinBounds(int64_t a, int64_t b) {
    int64_t sum = 0;
    // A sum can only overflow in the direction of b, so the sign of b names the bound: INT64_MAX
    // plus 1 stays INT64_MAX, and INT64_MIN plus -1 stays INT64_MIN.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? INT64_MAX : INT64_MIN;
    return sum;
}

int64_t elapsedWithinBounds(int64_t from, int64_t to) {
    int64_t elapsed = 0;
    // On overflow the order of the two times tells the direction: from INT64_MIN to 1 gives
    // INT64_MAX, the reverse gives INT64_MIN.
    if (__builtin_sub_overflow(to, from, &elapsed))
        return from > to ? INT64_MIN : INT64_MAX;
    return elapsed;
}

int incremented(int count) {
    // A full count stays where it is, because adding one to it would be signed overflow.
    return count == INT32_MAX ? count : count + 1;
}

int clampedToInt(int64_t number) {
    return static_cast<int>(std::clamp<int64_t>(number, INT32_MIN, INT32_MAX));
}

// The language key of the device among the five of the description files.
std::string deviceLanguageKey() {
    return Common::localize("en", "ja", "ch", "tw", "ko");
}

// A language map's text for the device, or its English text when that one is empty.
std::string localizedWithEnglishFallback(const Value& languageMap, const char* emptyLog) {
    const std::string text = languageMap[deviceLanguageKey()].asString();
    if (!text.empty())
        return text;
    // A null emptyLog makes the fall back to English silent, as the app name and hash tag want it.
    if (emptyLog)
        engine::log("%s", emptyLog);
    return languageMap["en"].asString();
}

// The kinds of puzzle group and the key of each in a view record.
const char* customSupplementsKey(const std::string& kind) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"label", "labelSupplements"}, {"rotate", "rotateSprites"}, {"switch", "switchSprites"},
        {"order", "orderSprites"},     {"input", "useInput"},       {"anchor", "anchorSprites"},
        {"drag", "dragSprites"},       {"slider", "sliderSprites"},
    };
    for (const auto& [name, key] : kinds) {
        if (kind == name)
            return key;
    }
    return "";
}

}  // namespace

DataManager* DataManager::manager = nullptr;

DataManager* DataManager::sharedManager() {
    // The pointer is set before init runs, so a call to sharedManager from within init would find
    // this object instead of making a second one.
    if (manager == nullptr) {
        manager = new DataManager();
        manager->init();
    }
    return manager;
}

void DataManager::init() {
    // Set directly and not through setNowBack, so that making the manager dispatches no event.
    nowBack = kFirstView;
}

int DataManager::getTemporaryHintIndex() {
    return temporaryHintIndex;
}

void DataManager::setTemporaryHintIndex(int index) {
    temporaryHintIndex = index;
}

int DataManager::getSelectedItemID() {
    return selectedItemID;
}

void DataManager::setSelectedItemID(int itemID) {
    selectedItemID = itemID;
}

int DataManager::getShowingItemID() {
    return showingItemID;
}

void DataManager::setShowingItemID(int itemID) {
    showingItemID = itemID;
}

// ---- save files -------------------------------------------------------------------------------

Value DataManager::readSaveFile(const char* file, Value::Type root) {
    return readSaveFileAtPath(titles().getPlayTitleDataDirWithFile(file), root);
}

// A save file that exists but cannot be read is moved aside before it reads as empty, so that the
// next save does not destroy what the player might still recover.
Value DataManager::readSaveFileAtPath(const std::string& path, Value::Type root) {
    const Value empty = root == Value::Type::VECTOR ? Value(ValueVector{}) : Value(ValueMap{});
    if (path.empty())
        return empty;
    engine::PlistReadResult result = files().readPlist(path, root);
    if (result.status == engine::PlistStatus::Ok) {
        TitleDataCheck::checkSaveFile(path.substr(path.rfind('/') + 1), result.value);
        return std::move(result.value);
    }
    if (result.status == engine::PlistStatus::Unreadable) {
        const std::string aside = path + ".corrupt";
        files().removeFile(aside);
        if (files().renameFile(path, aside))
            engine::log("読み込めないセーブデータを%sに退避しました。", aside.c_str());
        else
            engine::log("読み込めないセーブデータ%sを退避できませんでした。", path.c_str());
    }
    return empty;
}

namespace {

// Writes one save file whole with the log lines of its kind; the state is written from where it
// lives, never copied first.
template <class Write>
bool writeSaveFileWith(const char* file, const char* beforeFormat, const char* afterFormat, Write write) {
    const std::string path = titles().getPlayTitleDataDirForSaveWithFile(file);
    // A null beforeFormat leaves out the line before the write.
    if (beforeFormat)
        engine::log(beforeFormat, path.c_str());
    // An empty path is never handed to the writer; it counts as a failed write and is logged and
    // answered as one.
    const bool written = !path.empty() && write(path);
    if (written)
        engine::log(afterFormat, path.c_str());
    else
        engine::log("Ops!");
    return written;
}

}  // namespace

bool DataManager::writeSaveFile(const char* file, const ValueMap& root, const char* beforeFormat,
                                const char* afterFormat) {
    return writeSaveFileWith(file, beforeFormat, afterFormat,
                             [&root](const std::string& path) { return files().writeToFile(root, path); });
}

bool DataManager::writeSaveFile(const char* file, const ValueVector& root, const char* beforeFormat,
                                const char* afterFormat) {
    return writeSaveFileWith(file, beforeFormat, afterFormat, [&root](const std::string& path) {
        return files().writeValueVectorToFile(root, path);
    });
}

void DataManager::dispatchEvent(const char* name, void* userData) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, userData);
}

// ---- loading and resetting --------------------------------------------------------------------

void DataManager::sweepSaveFolder() {
    // A load or write sweeps beside its own file only: what killed writes of the other saves
    // left (a title record, the saves a new game deletes) would wait for their next write.
    files().sweepStaleTemporariesInFolder(titles().getPlayTitleDataDirWithFile(""));
}

void DataManager::loadAllData() {
    sweepSaveFolder();
    loadItemData();
    loadFlagData();
    loadOtherFlagData();
    loadMinigameData();
    loadReleasedHintData();
    loadRecordData();
}

void DataManager::resetAllData(bool deleteFiles) {
    resetPasscode();
    setNowBack(kFirstView, ReplaceTypeReload);
    setSelectedItemID(0);
    setShowingItemID(0);
    items.clear();
    enableFlags.clear();
    temporaryFlags.clear();
    minigameData.clear();
    otherFlags.clear();
    recordData.clear();
    plistCache.clear();
    if (!deleteFiles)
        return;
    sweepSaveFolder();
    // Released hints and title records outlive a new game.
    for (const char* file : {kFlagFile, kItemFile, kMinigameFile, kOtherFlagFile, kRecordFile}) {
        const std::string path = titles().getPlayTitleDataDirWithFile(file);
        if (!path.empty())
            files().removeFile(path);
    }
}

// ---- held items -------------------------------------------------------------------------------

void DataManager::addNewItem(int itemID) {
    // An item already held returns before the save and the event, so adding it again changes
    // nothing.
    if (findItemWithItemID(itemID)) {
        engine::log("すでに持ってるあいてむです");
        return;
    }
    items.push_back(itemID);
    saveItemData();
    dispatchEvent(kReloadItemsEvent, nullptr);
}

std::vector<int> DataManager::getItems() {
    return items;
}

bool DataManager::findItemWithItemID(int itemID) {
    return std::find(items.begin(), items.end(), itemID) != items.end();
}

void DataManager::changeItemWithIDs(int oldID, int newID) {
    const ValueMap oldRecord = getItemData(oldID);
    // An item marked this way survives the combination: the new one is added at the end of the bar
    // and the old one stays.
    if (engine::valueAt(oldRecord, "notRemoveByCombine").asBool()) {
        addNewItem(newID);
        return;
    }
    // The new item takes the old one's place in the bar.
    auto found = std::find(items.begin(), items.end(), oldID);
    // With items 3, 5, 8, changing 5 to 9 gives 3, 9, 8. If the old item is not held, the list
    // stays as it is, though it is still saved and announced.
    if (found != items.end())
        *found = newID;
    saveItemData();
    dispatchEvent(kReloadItemsEvent, nullptr);
}

void DataManager::separateItemWithIDs(int itemID, ValueVector newIDs) {
    removeItemWithID(itemID);
    for (const Value& newID : newIDs)
        addNewItem(newID.asInt());
    // The calls above save and announce only what they change. When the old item was not held and
    // the new ones already were, this is the only save and event.
    saveItemData();
    dispatchEvent(kReloadItemsEvent, nullptr);
}

void DataManager::removeItemWithID(int itemID) {
    engine::log("removeItem %d", itemID);
    auto found = std::find(items.begin(), items.end(), itemID);
    if (found == items.end())
        return;
    items.erase(found);
    // The selection must not point at an item that is gone; 0 stands for no selection, as in
    // resetAllData.
    if (selectedItemID == itemID)
        selectedItemID = 0;
    saveItemData();
    dispatchEvent(kReloadItemsEvent, nullptr);
}

bool DataManager::isExistItemData() {
    const std::string path = titles().getPlayTitleDataDirWithFile(kItemFile);
    return !path.empty() && files().isFileExist(path);
}

void DataManager::loadItemData() {
    const Value stored = readSaveFile(kItemFile, Value::Type::VECTOR);
    for (const Value& element : stored.asValueVector()) {
        if (!TitleDataCheck::readsAsNumber(element)) {
            engine::log("アイテムデータに数値でない要素があるので読み飛ばします。");
            continue;
        }
        items.push_back(element.asInt());
    }
}

void DataManager::saveItemData() {
    ValueVector stored;
    stored.reserve(items.size());
    for (int itemID : items)
        stored.emplace_back(itemID);
    writeSaveFile(kItemFile, stored, "アイテム情報をこれから保存します[%s]",
                  "アイテムのデータを%sに書き出しました。");
}

// ---- puzzle flags -----------------------------------------------------------------------------

namespace {

void appendDecimal(std::string& out, int number) {
    char digits[12];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// "フラグ出力", then one line "%d:%d" per flag: its number and its value read as an int, by
// number (flags of one number in the map's order). Logged as one block, a line at a time.
std::string flagListing(const ValueMap& flags) {
    std::vector<std::pair<int, const Value*>> numbered;
    numbered.reserve(flags.size());
    for (const auto& [key, value] : flags)
        numbered.emplace_back(clampedToInt(engine::parseLeadingInteger(key)), &value);
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string listing = "フラグ出力\n";
    for (const auto& [number, value] : numbered) {
        appendDecimal(listing, number);
        listing += ':';
        appendDecimal(listing, value->asInt());
        listing += '\n';
    }
    return listing;
}

}  // namespace

void DataManager::setEnableFlag(int flagID) {
    // The key is written by decimal, the same form getEnableFlagWithFlagID looks up, and a
    // non-negative ID of up to nine digits keeps the listing on its path without a sort.
    enableFlags[decimal(flagID)] = Value(true);
    engine::logLines(flagListing(enableFlags));
    saveFlagData();
}

bool DataManager::getEnableFlagWithFlagID(int flagID) {
    // Flag IDs start at 1; 0 and negative IDs read as not set, whatever the map holds.
    if (flagID < 1)
        return false;
    return engine::valueAt(enableFlags, decimal(flagID)).asBool();
}

bool DataManager::getEnableFlagWithFlagIDs(ValueVector flagIDs) {
    // All flags are required, and the first one unset ends the check. An empty list answers true.
    for (const Value& flagID : flagIDs) {
        if (!getEnableFlagWithFlagID(flagID.asInt())) {
            engine::log("フラグ不足");
            return false;
        }
    }
    return true;
}

bool DataManager::getEnableFlagBetweenFlagIDs(int64_t first, int64_t last) {
    for (const auto& [key, value] : enableFlags) {
        if (!value.asBool())
            continue;
        const std::optional<int> flagID = flagIDOfKey(key);
        if (flagID && *flagID >= first && *flagID <= last)
            return true;
    }
    return false;
}

bool DataManager::isExistFlagData() {
    const std::string path = titles().getPlayTitleDataDirWithFile(kFlagFile);
    return !path.empty() && files().isFileExist(path);
}

void DataManager::loadFlagData() {
    Value stored = readSaveFile(kFlagFile, Value::Type::MAP);
    enableFlags = std::move(stored.mutableMap());
    engine::log("フラグデータをローディングしました。%s",
                titles().getPlayTitleDataDirWithFile(kFlagFile).c_str());
}

void DataManager::saveFlagData() {
    writeSaveFile(kFlagFile, enableFlags, "これから保存します[%s]", "フラグのデータを%sに書き出しました。");
}

// ---- temporary and other flags ----------------------------------------------------------------

void DataManager::setTemporaryFlag(std::string key, int value) {
    engine::log("一時的なフラグ key:%s value:%d", key.c_str(), value);
    // Kept as decimal text, like the other flags, so a reader gets a string value and asks it for
    // its int. Nothing is saved here: resetAllData clears these flags, and no load brings them
    // back.
    temporaryFlags[key] = Value(decimal(value));
}

Value DataManager::getTemporaryFlag(std::string key) {
    return engine::valueAt(temporaryFlags, key);
}

void DataManager::setOtherFlag(std::string key, int value) {
    engine::log("その他フラグ key:%s value:%d", key.c_str(), value);
    otherFlags[key] = Value(decimal(value));
    // Unlike a temporary flag, this one is written out at once and comes back with
    // loadOtherFlagData.
    saveOtherFlagData();
}

Value DataManager::getOtherFlag(std::string key) {
    return engine::valueAt(otherFlags, key);
}

void DataManager::loadOtherFlagData() {
    Value stored = readSaveFile(kOtherFlagFile, Value::Type::MAP);
    otherFlags = std::move(stored.mutableMap());
    engine::log("その他のフラグデータをローディングしました。");
}

void DataManager::saveOtherFlagData() {
    writeSaveFile(kOtherFlagFile, otherFlags, nullptr, "その他のフラグのデータを%sに書き出しました。");
}

// ---- passcode and current view ----------------------------------------------------------------

void DataManager::appendPasscode(std::string part) {
    passcode += part;
}

void DataManager::resetPasscode() {
    passcode.clear();
}

std::string DataManager::getPasscode() {
    return passcode;
}

int DataManager::getNowBack() {
    return nowBack;
}

void DataManager::setNowBack(int backID, ReplaceType type) {
    // Set before the event goes out, so listeners that ask getNowBack during willChangeBack
    // already get the new view.
    nowBack = backID;
    // The event carries the address of this local value; a listener must read it during the
    // dispatch and not keep the pointer.
    Value replaceType(static_cast<int>(type));
    dispatchEvent(kWillChangeBackEvent, &replaceType);
}

// ---- description files ------------------------------------------------------------------------

const std::shared_ptr<const ValueMap>& DataManager::cachedPlistFile(const char* file) {
    const std::string name = file ? file : "";
    auto cached = plistCache.find(name);
    if (cached != plistCache.end())
        return cached->second;
    const std::string path = titles().getPlayTitleResourceDirWithFile(name.c_str());
    engine::log("パスは%s", path.c_str());
    return plistCache.emplace(name, std::make_shared<const ValueMap>(readTitleFile(path, name)))
        .first->second;
}

ValueMap DataManager::readTitleFile(const std::string& path, const std::string& name) {
    engine::PlistReadResult result = files().readPlist(path, Value::Type::MAP);
    // The reader itself names a file it cannot read.
    if (result.status == engine::PlistStatus::Missing)
        TitleDataCheck::reportMissing(path);
    if (result.status != engine::PlistStatus::Ok)
        return {};
    TitleDataCheck::checkDescriptionFile(name, result.value.asValueMap());
    return std::move(result.value.mutableMap());
}

const ValueMap& DataManager::cachedPlist(const char* file) {
    // The reference points into the cache. It, and everything the view functions hand out from it,
    // must not be used after resetAllData, which clears the cache.
    return *cachedPlistFile(file);
}

const Value& DataManager::currentViewRecord(const char* file) {
    // nowBack is read at each call, so the same view function answers for another record after
    // setNowBack.
    return engine::valueAt(cachedPlist(file), decimal(getNowBack()));
}

ValueMap DataManager::getPlistMapWithKey(const char* file) {
    return cachedPlist(file);
}

const ValueMap& DataManager::backDataView() {
    return currentViewRecord(kBackFile).asValueMap();
}

const ValueMap& DataManager::supplementsMapView() {
    return currentViewRecord(kBackFile)["supplements"].asValueMap();
}

const ValueMap& DataManager::removeSupplementsMapView() {
    return currentViewRecord(kBackFile)["supplements_remove"].asValueMap();
}

const ValueVector& DataManager::coverNamesView() {
    return currentViewRecord(kBackFile)["coverNames"].asValueVector();
}

const ValueVector& DataManager::temporarySupplementsView() {
    return currentViewRecord(kBackFile)["supplements_temporary"].asValueVector();
}

const ValueVector& DataManager::otherFlagSupplementsView() {
    return currentViewRecord(kBackFile)["supplements_other"].asValueVector();
}

const ValueVector& DataManager::particleView() {
    return currentViewRecord(kBackFile)["particles"].asValueVector();
}

const ValueMap& DataManager::customSupplementsMapView(const std::string& kind) {
    return currentViewRecord(kBackFile)[customSupplementsKey(kind)].asValueMap();
}

std::shared_ptr<const ValueVector> DataManager::sharedTouchDataArray() {
    // The returned pointer keeps the whole file alive, not just the list. A caller can go on
    // walking the list even if a touch leads to resetAllData and the cache lets go of the file.
    const std::shared_ptr<const ValueMap>& file = cachedPlistFile(kTouchFile);
    // Shares the file's ownership; an absent record points at the static empty list.
    return {file, &engine::valueAt(*file, decimal(getNowBack())).asValueVector()};
}

ValueMap DataManager::getBackData() {
    // Answers a copy, as the other getters that wrap a view function do: it outlasts a cleared
    // cache and can be altered without touching the cached file.
    return backDataView();
}

ValueVector DataManager::getTouchDataArray() {
    return currentViewRecord(kTouchFile).asValueVector();
}

Value DataManager::getAnimationData(int animationID) {
    return engine::valueAt(cachedPlist(kAnimationFile), decimal(animationID));
}

ValueMap DataManager::getItemData(int itemID) {
    return engine::valueAt(cachedPlist(kItemDescriptionFile), decimal(itemID)).asValueMap();
}

ValueVector DataManager::getStoryData(std::string storyKey) {
    return engine::valueAt(cachedPlist(kStoryFile), storyKey)["messages"].asValueVector();
}

ValueMap DataManager::getSupplementsMap() {
    return supplementsMapView();
}

ValueMap DataManager::getRemoveSupplementsMap() {
    return removeSupplementsMapView();
}

ValueVector DataManager::getCoverNames() {
    return coverNamesView();
}

ValueVector DataManager::getTemporarySupplementsVec() {
    return temporarySupplementsView();
}

ValueVector DataManager::getOtherFlagSupplementsVec() {
    return otherFlagSupplementsView();
}

ValueVector DataManager::getParticleVector() {
    return particleView();
}

ValueMap DataManager::getCustomSupplementsMap(std::string kind) {
    return customSupplementsMapView(kind);
}

ValueMap DataManager::getPanelData() {
    return currentViewRecord(kPanelAdFile).asValueMap();
}

std::string DataManager::getTitleSE() {
    return engine::valueAt(cachedPlist(kOtherStringsFile), "title_se").asString();
}

std::string DataManager::getBgmName(bool ending) {
    return engine::valueAt(cachedPlist(kOtherStringsFile), ending ? "bgm_ending" : "bgm").asString();
}

std::string DataManager::getColorCodeData(std::string colourName) {
    if (!colorTableLoaded_) {
        colorTableLoaded_ = true;
        colorTable_ = readTitleFile(kColorFile, kColorFile);
    }
    return engine::valueAt(colorTable_, colourName).asString();
}

void DataManager::reloadAppTablesForTesting() {
    colorTableLoaded_ = false;
    colorTable_.clear();
    systemMessagesLoaded_ = false;
    systemMessages_.clear();
}

// ---- texts in the device language -------------------------------------------------------------

std::string DataManager::getAppName() {
    return localizedWithEnglishFallback(engine::valueAt(cachedPlist(kOtherStringsFile), "AppName"), nullptr);
}

std::string DataManager::getHashTag() {
    return localizedWithEnglishFallback(engine::valueAt(cachedPlist(kOtherStringsFile), "HashTag"), nullptr);
}

std::string DataManager::getSystemMessage(std::string key) {
    if (!systemMessagesLoaded_) {
        systemMessagesLoaded_ = true;
        systemMessages_ = readTitleFile(kSystemMessageFile, kSystemMessageFile);
    }
    const Value& message = engine::valueAt(systemMessages_, key);
    return Common::localize(message["en"].asString(), message["ja"].asString(), message["ch"].asString(),
                            message["tw"].asString(), message["ko"].asString());
}

// ---- hints ------------------------------------------------------------------------------------

ValueMap DataManager::readHintTable() {
    return readTitleFile(titles().getPlayTitleResourceDirWithFile(kHintFile), kHintFile);
}

int DataManager::getFlagIDForHint() {
    return flagIDForHint(readHintTable());
}

int DataManager::flagIDForHint(const ValueMap& hints) {
    // The largest key bounds the search; only keys written as plain decimal can be the goal.
    int64_t largest = 0;
    std::vector<int> flagsWithHints;
    for (const auto& entry : hints) {
        largest = std::max(largest, engine::parseLeadingInteger(entry.first));
        if (const std::optional<int> flagID = flagIDOfKey(entry.first))
            flagsWithHints.push_back(*flagID);
    }
    std::sort(flagsWithHints.begin(), flagsWithHints.end());
    const int last = static_cast<int>(std::min<int64_t>(largest, INT32_MAX));
    // Only the flags with hints are visited, so a huge key cannot make the search count up to
    // it; the flags in between are still reported, up to a bound.
    int gapLinesLeft = kMaxMissingHintLines;
    int64_t next = 1;
    for (int flagID : flagsWithHints) {
        logFlagsWithoutHints(next, flagID - 1, gapLinesLeft);
        if (!getEnableFlagWithFlagID(flagID))
            return flagID;
        next = static_cast<int64_t>(flagID) + 1;
    }
    logFlagsWithoutHints(next, last, gapLinesLeft);
    return last;
}

void DataManager::logFlagsWithoutHints(int64_t first, int64_t lastID, int& linesLeft) {
    // linesLeft is shared by all calls of one search, so the bound holds for the search as a
    // whole. Flags that are set are passed over without using up a line.
    for (int64_t flagID = first; flagID <= lastID && linesLeft > 0; ++flagID) {
        if (getEnableFlagWithFlagID(static_cast<int>(flagID)))
            continue;
        engine::log("flag%dは存在しません", static_cast<int>(flagID));
        --linesLeft;
    }
}

ValueVector DataManager::getHintArray() {
    const ValueMap hints = readHintTable();
    return engine::valueAt(hints, decimal(flagIDForHint(hints)))["hint"].asValueVector();
}

int DataManager::getHintCount() {
    return static_cast<int>(getHintArray().size());
}

std::string DataManager::getHintMessage(int index) {
    const ValueVector hints = getHintArray();
    // The remembered hint index outlives the goal it was chosen for.
    const bool inRange = index >= 0 && static_cast<std::size_t>(index) < hints.size();
    const Value& hint = inRange ? hints[static_cast<std::size_t>(index)] : Value::Null;
    return localizedWithEnglishFallback(hint, "ヒントtextが空なので英語版を入れます");
}

std::string DataManager::getHintTitle(int) {
    const ValueMap hints = readHintTable();
    const Value& place = engine::valueAt(hints, decimal(flagIDForHint(hints)))["place"];
    if (place.isNull())
        return "HINT";
    return localizedWithEnglishFallback(place, "ヒントtitleが空なので英語版を入れます");
}

void DataManager::setReleasedHintIndex(int index) {
    const int goal = getFlagIDForHint();
    // The key joins goal and index: hint 1 of goal 12 is "12_1". Once the goal moves on to 15,
    // isReleasedHint(1) asks for "15_1", so each goal's hints are released separately.
    releasedHints[decimal(goal) + "_" + decimal(index)] = Value(1);
    engine::log("フラグ%dのヒント%d番目を解放しました", goal, index);
    saveReleasedHintData();
}

bool DataManager::isReleasedHint(int index) {
    const int goal = getFlagIDForHint();
    engine::log("ヒントIDは%d_%d", goal, index);
    return engine::valueAt(releasedHints, decimal(goal) + "_" + decimal(index)).asBool();
}

void DataManager::loadReleasedHintData() {
    Value stored = readSaveFile(kReleasedHintFile, Value::Type::MAP);
    releasedHints = std::move(stored.mutableMap());
    engine::log("解放ヒントデータをローディングしました。");
}

void DataManager::saveReleasedHintData() {
    writeSaveFile(kReleasedHintFile, releasedHints, nullptr, "解放ヒントのデータを%sに書き出しました。");
}

// ---- minigame ---------------------------------------------------------------------------------

ValueMap DataManager::getMiniGameData() {
    return cachedPlist(kMinigameDescriptionFile);
}

ValueMap DataManager::getMysteryMap(int mysteryID) {
    return engine::valueAt(cachedPlist(kMinigameDescriptionFile), "mystery")[decimal(mysteryID)].asValueMap();
}

std::string DataManager::getMysteryCorrectSupName(int mysteryID) {
    const Value& mysteries = engine::valueAt(cachedPlist(kMinigameDescriptionFile), "mystery");
    // The name depends on the view as well as on the mystery: the last key is the current view's
    // number.
    return mysteries[decimal(mysteryID)]["supName_correct"][decimal(getNowBack())].asString();
}

bool DataManager::isPlayingMinigame() {
    const int startFlagID = engine::valueAt(cachedPlist(kMinigameDescriptionFile), "startFlagID").asInt();
    return getEnableFlagWithFlagID(startFlagID);
}

void DataManager::foundMystery() {
    const int count = engine::valueAt(minigameData, kMinigameCountKey).asInt();
    // Counted and saved before the event, so a listener that asks getFoundMysteryCount gets the
    // new number.
    minigameData[kMinigameCountKey] = Value(incremented(count));
    saveMinigameData();
    dispatchEvent(kFoundMysteryEvent, nullptr);
}

int DataManager::getFoundMysteryCount() {
    return engine::valueAt(minigameData, kMinigameCountKey).asInt();
}

void DataManager::resetMinigameData() {
    minigameData.clear();
    const std::string minigamePath = titles().getPlayTitleDataDirWithFile(kMinigameFile);
    if (!minigamePath.empty())
        files().removeFile(minigamePath);
    const ValueMap description = cachedPlist(kMinigameDescriptionFile);
    const int startFlagID = engine::valueAt(description, "startFlagID").asInt();
    // Without a start flag every puzzle flag would count as a difference's flag and be lost.
    if (startFlagID >= 1) {
        // Only flags above the start flag go: with start flag 100, flags 101 and 250 are erased,
        // 40 and 100 stay, so isPlayingMinigame still answers true. erase answers the next entry,
        // since the erased iterator can no longer be advanced.
        for (auto entry = enableFlags.begin(); entry != enableFlags.end();) {
            if (engine::parseLeadingInteger(entry->first) > startFlagID)
                entry = enableFlags.erase(entry);
            else
                ++entry;
        }
    } else {
        engine::log("minigameの開始フラグがないので、フラグは消しません。");
    }
    const Value& otherFlag = engine::valueAt(description, "setOtherFlag");
    if (!otherFlag.isNull()) {
        engine::log("指定のotherFlagをたてる");
        // setOtherFlag saves its own file; the puzzle flags are saved separately below.
        setOtherFlag(otherFlag["key"].asString(), otherFlag["value"].asInt());
    }
    saveFlagData();
}

void DataManager::loadMinigameData() {
    Value stored = readSaveFile(kMinigameFile, Value::Type::MAP);
    minigameData = std::move(stored.mutableMap());
}

void DataManager::saveMinigameData() {
    writeSaveFile(kMinigameFile, minigameData, nullptr, "minigameのデータを%sに書き出しました。");
}

// ---- play records -----------------------------------------------------------------------------

void DataManager::record(RecordType type) {
    // Start and Stop both add the stretch since the stored start to the total. With a total of 60,
    // a start at 1000 and the clock at 1030, the total becomes 90. Start then stores 1030 as the
    // new start, so no time is counted twice; Stop stores 0.
    if (type == RecordTypeStart || type == RecordTypeStop) {
        const int64_t startedAt = engine::valueAt(recordData, kRecordDateKey).asInt64();
        const int64_t now = engine::Clock::now();
        int64_t seconds = engine::valueAt(recordData, kRecordTimeKey).asInt64();
        // A start of 0 means that no stretch is running, so a second Stop in a row adds nothing.
        if (startedAt > 0) {
            seconds = addedWithinBounds(seconds, elapsedWithinBounds(startedAt, now));
            // A clock set back can make the stretch negative: 60 plus (900 - 1000) would be -40,
            // and the total is kept at 0 instead.
            if (seconds < 0)
                seconds = 0;
        }
        engine::log("時間計測開始 recorded:%" PRId64 " now:%" PRId64 " time:%" PRId64, startedAt, now,
                    seconds);
        recordData[kRecordTimeKey] = Value(static_cast<long long>(seconds));
        if (type == RecordTypeStart) {
            recordData[kRecordDateKey] = Value(static_cast<long long>(now));
        } else {
            engine::log("時間計測停止");
            recordData[kRecordDateKey] = Value(0);
        }
    } else {
        // Every type other than Start and Stop is counted as a hint.
        const int hints = incremented(engine::valueAt(recordData, kRecordHintKey).asInt());
        recordData[kRecordHintKey] = Value(hints);
        engine::log("ヒント回数計測 recorded:%d", hints);
    }
    saveRecordData();
}

Value DataManager::getRecordData(RecordType type) {
    switch (type) {
        // Both answer the total as of the last record call; a stretch still running is not in it
        // until the next Start or Stop.
        case RecordTypeStart:
        case RecordTypeStop:
            return engine::valueAt(recordData, kRecordTimeKey);
        case RecordTypeHint:
            return engine::valueAt(recordData, kRecordHintKey);
    }
    // Reached only by a number cast to RecordType that none of the cases names.
    engine::log("引数が意図していないタイプ。要確認%d", static_cast<int>(type));
    // Crash reports of earlier releases name this source and line; keep them comparable.
    engine::assertionFailed("Classes/DataManager", 962, "unexpected record type");
    return Value::Null;
}

void DataManager::loadRecordData() {
    Value stored = readSaveFile(kRecordFile, Value::Type::MAP);
    recordData = std::move(stored.mutableMap());
    engine::log("記録データをローディングしました。");
}

void DataManager::saveRecordData() {
    writeSaveFile(kRecordFile, recordData, nullptr, "記録データを%sに書き出しました。");
}

// ---- title records ----------------------------------------------------------------------------

ValueMap DataManager::loadTitleRecordDataWithIndex(int titleIndex) {
    // Works for any title by its index, not just the one being played, and reads the file at each
    // call.
    Value stored = readSaveFileAtPath(titles().getTitleDataDirWithIndexAndFile(titleIndex, kTitleRecordFile),
                                      Value::Type::MAP);
    return std::move(stored.mutableMap());
}

ValueMap DataManager::loadPlayTitleRecordData() {
    Value stored = readSaveFile(kTitleRecordFile, Value::Type::MAP);
    return std::move(stored.mutableMap());
}

void DataManager::saveTitleRecordDataOnPlay(ValueMap records) {
    // Replaces the whole file, so the map passed in must hold every record that is to stay.
    writeSaveFile(kTitleRecordFile, records, nullptr, "タイトル記録データを%sに書き出しました。");
}

Value DataManager::getTitleRecordDataWithIndex(int titleIndex, const char* key) {
    return engine::valueAt(loadTitleRecordDataWithIndex(titleIndex), key ? key : "");
}

Value DataManager::getPlayTitleRecordData(const char* key) {
    return engine::valueAt(loadPlayTitleRecordData(), key ? key : "");
}

void DataManager::recordTitleData(const char* key, Value value) {
    // The stored records are loaded first and one key is changed in them; writing the new value
    // alone would lose the others.
    ValueMap records = loadPlayTitleRecordData();
    records[key ? key : ""] = std::move(value);
    saveTitleRecordDataOnPlay(std::move(records));
}

void DataManager::recordTitleDatas(ValueMap values) {
    // Takes several values with one read and one write. Keys already stored but not named in
    // values keep their records.
    ValueMap records = loadPlayTitleRecordData();
    for (auto& [key, value] : values)
        records[key] = std::move(value);
    engine::log("保存しまっせーー");
    saveTitleRecordDataOnPlay(std::move(records));
}

bool DataManager::checkTimeCondition(int titleIndex, const char* band) {
    const std::string name = band ? band : "";
    bool shows = true;
    // These two bands show until the title has been played once, and playable_video until its
    // movie record is true. A missing record counts as not done. A band of another name shows
    // regardless of the records.
    if (name == "not_played" || name == "release_date") {
        const Value playCount = getTitleRecordDataWithIndex(titleIndex, kPlayCountKey);
        if (!playCount.isNull() && playCount.asInt() > 0)
            shows = false;
    } else if (name == "playable_video") {
        const Value preMovie = getTitleRecordDataWithIndex(titleIndex, kPreMovieKey);
        if (!preMovie.isNull() && preMovie.asBool())
            shows = false;
    } else {
        engine::log("%s:の条件をチェック", name.c_str());
    }
    engine::log("%s:の条件をチェック→%d", name.c_str(), shows ? 1 : 0);
    return shows;
}

bool DataManager::isUpdateCondition(int titleIndex) {
    // Both versions go through their text before they become ints, so a version stored as a number
    // and one stored as text compare alike.
    const int version =
        Value(engine::valueAt(titles().getTitleMapWithIndex(titleIndex), "title_version").asString()).asInt();
    const int last = Value(getTitleRecordDataWithIndex(titleIndex, kLastPlayVersionKey).asString()).asInt();
    // Version 3 after last playing version 2 is an update. A title never played has a last version
    // of 0 and is not one, nor is a title still at version 1.
    const bool grown = last < version;
    const bool beyondFirst = version > 1;
    const bool played = last > 0;
    engine::log("%d,,,%d,,,%d", grown ? 1 : 0, beyondFirst ? 1 : 0, played ? 1 : 0);
    return grown && beyondFirst && played;
}
