#include "EscapeDataManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "Common.h"
#include "FireBaseBridge.h"
#include "HttpAccessManager.h"
#include "NativeBridge.h"
#include "TitleDataCheck.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

constexpr const char* kCatalogueFolder = "Version/";
constexpr const char* kCatalogueFile = "version.plist";
constexpr const char* kTitlesFolder = "Titles/";
constexpr const char* kIconsFolder = "Icons/";
constexpr const char* kDataFolder = "Datas";
constexpr const char* kResourceFolder = "sources/";
// Added to the release day by getIntDate to get the end of the "new" period.
constexpr int kNewTitleDays = 5;

engine::FileUtils& files() {
    return *engine::FileUtils::getInstance();
}

// A title key becomes a folder name: only lower-case letters, digits and underscores pass.
bool isSafeTitleKey(const std::string& key) {
    // An empty key would leave no folder of its own, so it is refused before the loop, which would
    // let it pass.
    if (key.empty())
        return false;
    // The characters are read as unsigned because islower and isdigit are undefined for negative
    // values. Without dots and slashes a key such as "../x" cannot leave its folder, and without
    // capitals "abc" and "Abc" cannot both end up in the folder "Abc".
    for (unsigned char c : key) {
        if (!(std::islower(c) || std::isdigit(c) || c == '_'))
            return false;
    }
    return true;
}

// Digits only: "12" passes, "1.2" and "-1" do not. The length is not limited here, so code that
// turns the text into an int has to mind the range itself, as removeOlderTitleResources does.
bool isSafeTitleVersion(const std::string& version) {
    if (version.empty())
        return false;
    for (unsigned char c : version) {
        if (!std::isdigit(c))
            return false;
    }
    return true;
}

// The leading decimal number of a version text: "1.2.1" reads as 1.2, text without one as 0.
float leadingDecimal(const std::string& text) {
    std::size_t position = 0;
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position])))
        ++position;
    // The number is gathered by hand because strtod alone would also take forms such as "1e5" or
    // "0x10"; here "1e5" stops at the letter and reads as 1.
    std::string number;
    if (position < text.size() && (text[position] == '+' || text[position] == '-'))
        number += text[position++];
    bool seenPoint = false;
    for (; position < text.size(); ++position) {
        const char c = text[position];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number += c;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            number += c;
        } else {
            // A second point or any other character ends the number, which is how "1.2.1" becomes
            // "1.2".
            break;
        }
    }
    return static_cast<float>(std::strtod(number.c_str(), nullptr));
}

struct CivilDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// Days since 1970-01-01 of a proleptic Gregorian date; pure arithmetic, so no time zone or
// daylight-saving rule can move a date to another day.
long long daysFromCivil(long long year, int month, int day) {
    // January and February count as months of the year before, so that a leap day falls at the
    // very end of the shifted year and needs no special case.
    year -= month <= 2 ? 1 : 0;
    // An era is 400 years or 146097 days. Negative years are shifted by 399 first because integer
    // division cuts towards zero: year -1 must land in era -1, not 0.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Months are numbered from March as 0, and the formula gives the days before each: 0 for
    // March, 31 for April, 306 for January.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 the shifted year is
    // 1969, era 4 gives 584388 days and the day of the era is 135080; together they make 719468,
    // so the result is 0.
    return era * 146097 + dayOfEra - 719468;
}

// The inverse of daysFromCivil, with the same eras and the same years starting in March. Both must
// change together.
CivilDate civilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    // Takes out the leap days passed so far before dividing by 365; the last term keeps the final
    // day of an era in year 399 instead of opening a year 400.
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Day 306 of the shifted year gives index 10, which becomes month 1 and day 1. Indexes 10 and
    // 11 are January and February, so the year goes up by one again below.
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    // A damaged date record can carry a year past the int range; it stays at the far end.
    const long long year =
        std::clamp<long long>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0), INT_MIN, INT_MAX);
    return {static_cast<int>(year), month, day};
}

// Carries months beyond 12 and days beyond the end of their month into the following ones,
// as the calendar normalisation of the platform does (day 0 is the last day of the month before).
CivilDate normalisedDate(int year, int month, int day) {
    // Months are counted from year 0 in 64 bits, so even an extreme year from the catalogue cannot
    // overflow when multiplied by 12.
    const long long months = static_cast<long long>(year) * 12 + (static_cast<long long>(month) - 1);
    // Rounds down for negative counts too: month 0 of year 0 is count -1, which gives year -1 and
    // month 12.
    const long long normalisedYear = months >= 0 ? months / 12 : (months - 11) / 12;
    const int normalisedMonth = static_cast<int>(months - normalisedYear * 12) + 1;
    // The day is added as a distance from the first of the month, in 64 bits. 2024, 2, 33 is 32
    // days after 1 February and becomes 4 March 2024.
    return civilFromDays(daysFromCivil(normalisedYear, normalisedMonth, 1) + day - 1);
}

// Packs a date into one int whose order is the order of the dates: 4 March 2024 becomes 20240304.
// The zero padding matters, since without it the months and days would shift their digits.
int dateNumber(const CivilDate& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return Value(text).asInt();
}

}  // namespace

EscapeDataManager* EscapeDataManager::manager = nullptr;

// Created at the first call and shared from then on. No lock guards the creation, so the first
// call must not race with another thread.
EscapeDataManager* EscapeDataManager::getInstance() {
    if (manager == nullptr)
        manager = new EscapeDataManager();
    return manager;
}

// The index is stored unchecked. titleAt tests the range at each use and answers a bad one with an
// empty entry.
void EscapeDataManager::setPlayTitleNum(int index) {
    playTitleNum = index;
}

const ValueMap& EscapeDataManager::packagedCatalogue() {
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        const std::string path = std::string(kCatalogueFolder) + kCatalogueFile;
        engine::PlistReadResult read = files().readPlist(path, Value::Type::MAP);
        if (read.status == engine::PlistStatus::Missing)
            TitleDataCheck::reportMissing(path);
        if (read.status == engine::PlistStatus::Ok) {
            catalogue_ = std::move(read.value.mutableMap());
            TitleDataCheck::checkCatalogue(path, catalogue_);
        }
    }
    return catalogue_;
}

// Clearing the map ends the life of the entries that titleList and titleAt hand out by reference,
// so none of those may be held across this call.
void EscapeDataManager::reloadCatalogueForTesting() {
    catalogueLoaded_ = false;
    catalogue_.clear();
}

// Returns a copy, which a caller may keep or walk through while the cached catalogue changes.
// Inside the class titleList avoids that cost.
ValueVector EscapeDataManager::getTitleDataVector() {
    return titleList();
}

const ValueVector& EscapeDataManager::titleList() {
    const Value& titles = engine::valueAt(packagedCatalogue(), "TitleInfo");
    if (titles.isNull())
        engine::log("タイトルデータはありません。");
    return titles.asValueVector();
}

// Reads the file at each call, unlike packagedCatalogue, so a catalogue put in place by
// replaceCatalogue is seen by the next version check without any reset. The result is a copy
// because the map it comes from is local.
ValueMap EscapeDataManager::getInfoDataMap() {
    const ValueMap catalogue =
        files().getValueMapFromFile(getWritableFileDir(kCatalogueFolder) + kCatalogueFile);
    const Value& info = engine::valueAt(catalogue, "AppInfo");
    if (info.isNull()) {
        engine::log("AppInfoはありません。");
        return {};
    }
    return info.asValueMap();
}

ValueMap EscapeDataManager::getTitleMapWithIndex(int index) {
    return titleAt(index);
}

// Read in place: every save builds its path from the played title's entry.
const ValueMap& EscapeDataManager::titleAt(int index) {
    // Static, because the reference returned for a bad index has to outlive this call.
    static const ValueMap kNoTitle;
    const ValueVector& titles = titleList();
    // Negative values are ruled out before the cast to an unsigned type.
    if (index < 0 || static_cast<std::size_t>(index) >= titles.size()) {
        engine::log("カタログにインデックス%dのタイトルはありません。", index);
        return kNoTitle;
    }
    return titles[static_cast<std::size_t>(index)].asValueMap();
}

std::string EscapeDataManager::getTitleNameWithIndex(int index) {
    return engine::valueAt(titleAt(index), "file_name").asString();
}

std::string EscapeDataManager::getPlayTitleName() {
    return getTitleNameWithIndex(playTitleNum);
}

std::string EscapeDataManager::getPlayTitleVersion() {
    return engine::valueAt(titleAt(playTitleNum), "title_version").asString();
}

std::string EscapeDataManager::getTitleLocalNameWithIndex(int index) {
    // The catalogue writes Japanese under "jp".
    const std::string languageKey = Common::localize("en", "jp", "ch", "tw", "ko");
    const ValueMap title = getTitleMapWithIndex(index);
    return engine::valueAt(title, "localized_name")[languageKey].asString();
}

// Joins without adding a separator; a folder name needs its own trailing slash, as the folder
// constants used here have.
std::string EscapeDataManager::getWritableFileDir(std::string name) {
    return files().getWritablePath() + name;
}

// An empty result means the key was refused. loadingEachIconData tests for that before it looks
// for the file.
std::string EscapeDataManager::getIconDirWithFile(std::string name) {
    if (!isSafeTitleKey(name)) {
        engine::log("タイトルキー[%s]はファイル名に使えないため、アイコンのパスを作りません。", name.c_str());
        return "";
    }
    return files().getWritablePath() + kIconsFolder + name + ".png";
}

// Makes "castle" into "Castle/". The first letter is tested for by the name's length, since an
// empty name leaves just "/", and there is no letter to raise.
std::string EscapeDataManager::transformFileToDirectory(std::string name) {
    std::string directory = name + "/";
    if (!name.empty())
        directory[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return directory;
}

// For the key "castle" this is "Titles/Castle/" under the writable path. The methods that append
// to it must check for the empty refusal first, or they would build a relative path from what
// remains.
std::string EscapeDataManager::getTitleDirWithIndex(int index) {
    const std::string key = getTitleNameWithIndex(index);
    if (!isSafeTitleKey(key)) {
        engine::log("タイトルキー[%s]はフォルダ名に使えないため、このタイトルを扱いません。", key.c_str());
        return "";
    }
    // Joined whole: a fixed buffer would cut a long key into another title's folder.
    return files().getWritablePath() + kTitlesFolder + transformFileToDirectory(key);
}

std::string EscapeDataManager::getPlayTitleDir() {
    return getTitleDirWithIndex(playTitleNum);
}

// Key "castle" with version "3" gives "castle_resource_3/" inside the title's folder, the name
// under which resourceFolderName expects a downloaded archive to unpack. A refused key or version
// gives an empty path.
std::string EscapeDataManager::getTitleResourceDir(int index) {
    const std::string titleDir = getTitleDirWithIndex(index);
    if (titleDir.empty())
        return "";
    const ValueMap title = getTitleMapWithIndex(index);
    const std::string version = engine::valueAt(title, "title_version").asString();
    if (!isSafeTitleVersion(version)) {
        engine::log("タイトルバージョン[%s]はフォルダ名に使えないため、このタイトルを扱いません。",
                    version.c_str());
        return "";
    }
    const std::string key = engine::valueAt(title, "file_name").asString();
    return titleDir + key + "_" + "resource" + "_" + version + "/";
}

// The same folder for each title, whatever playTitleNum is. The existence tests and the deletions
// work on getTitleResourceDir instead, so the two are not interchangeable.
std::string EscapeDataManager::getPlayTitleResourceDir() {
    return kResourceFolder;
}

std::string EscapeDataManager::getPlayTitleResourceDirWithFile(const char* file) {
    return getPlayTitleResourceDir() + (file ? file : "");
}

// This folder lies beside the versioned resource folders, not inside one, so saved data stays when
// a resource is deleted or replaced by a newer version.
std::string EscapeDataManager::getTitleDataDirWithIndex(int index) {
    const std::string titleDir = getTitleDirWithIndex(index);
    if (titleDir.empty())
        return "";
    return titleDir + kDataFolder + "/";
}

std::string EscapeDataManager::getTitleDataDirWithIndexAndFile(int index, const char* file) {
    const std::string dataDir = getTitleDataDirWithIndex(index);
    // Passes the refusal on; otherwise the bare file name would be returned as if it were a path.
    if (dataDir.empty())
        return "";
    return dataDir + (file ? file : "");
}

std::string EscapeDataManager::getPlayTitleDataDirWithFile(const char* file) {
    return getTitleDataDirWithIndexAndFile(playTitleNum, file);
}

// Use this one before writing: it creates the data folder if it is missing, which
// getPlayTitleDataDirWithFile does not. A refused title skips the creation and yields an empty
// path, so the caller has to test the result.
std::string EscapeDataManager::getPlayTitleDataDirForSaveWithFile(const char* file) {
    const std::string dataDir = getTitleDataDirWithIndex(playTitleNum);
    if (!dataDir.empty() && !files().isDirectoryExist(dataDir)) {
        files().createDirectory(dataDir);
        engine::log("ディレクトリの存在確認Dir%d", files().isDirectoryExist(dataDir) ? 1 : 0);
    }
    return getPlayTitleDataDirWithFile(file);
}

bool EscapeDataManager::isExistTitleResource(int index) {
    const std::string path = getTitleResourceDir(index);
    // The empty path of a refused title counts as not existing and never reaches the file system
    // test. The delete methods depend on this.
    const bool exists = !path.empty() && files().isDirectoryExist(path);
    engine::log("リソースディレクトリ[%s]--存在しているかどうか%d", path.c_str(), exists ? 1 : 0);
    return exists;
}

bool EscapeDataManager::isExistPlayTitleResource() {
    return isExistTitleResource(playTitleNum);
}

// A missing type and a text other than "ad" or "remake" both give TitleConditionNone.
TitleCondition EscapeDataManager::getTypeTitleCondition(int index) {
    const ValueMap title = getTitleMapWithIndex(index);
    const Value& type = engine::valueAt(title, "type");
    TitleCondition condition = TitleConditionNone;
    const std::string typeText = type.asString();
    if (!type.isNull()) {
        if (typeText == "ad")
            condition = TitleConditionAd;
        else if (typeText == "remake")
            condition = TitleConditionRemake;
    }
    engine::log("インデックス%d：：タイトル%s", index, typeText.c_str());
    return condition;
}

// Reads one field of a date record. The key "not_played" has no record of its own here: it reads
// "release_date" and adds the new-title days to the day field alone, so a release on the 28th
// gives day 33, with month and year unchanged. dateNumberWithKey carries such a day into the next
// month.
int EscapeDataManager::getIntDate(int index, const char* dateKey, const char* fieldKey) {
    const ValueMap title = getTitleMapWithIndex(index);
    const bool newPeriodEnd = std::strcmp(dateKey, "not_played") == 0;
    const Value& record = engine::valueAt(title, newPeriodEnd ? "release_date" : dateKey);
    const std::string fieldText = record[fieldKey].asString();
    int result = Value(fieldText).asInt();
    // A damaged day near the int limit stays at the limit rather than wrapping round.
    if (newPeriodEnd && std::strcmp(fieldKey, "day") == 0)
        result = result > INT_MAX - kNewTitleDays ? INT_MAX : result + kNewTitleDays;
    engine::log("タイトルは%s::コンディションキー::%s:デートキー:%s取得%s:::return:%d",
                engine::valueAt(title, "file_name").asString().c_str(), dateKey, fieldKey, fieldText.c_str(),
                result);
    return result;
}

// Turns a date record into a comparable number. With a release on 28 February 2024, "not_played"
// reads as 2024, 2, 33 and comes out as 20240304.
int EscapeDataManager::dateNumberWithKey(int index, const char* dateKey) {
    const int year = getIntDate(index, dateKey, "year");
    const int month = getIntDate(index, dateKey, "month");
    const int day = getIntDate(index, dateKey, "day");
    const CivilDate date = normalisedDate(year, month, day);
    engine::log("日にちは%d:::%d ;;;;%d", getIntDate(index, dateKey, "day"), day, date.day);
    return dateNumber(date);
}

TitleCondition EscapeDataManager::getReleaseTitleCondition(int index) {
    // Ads are settled first, so their date records are not consulted at all.
    if (getTypeTitleCondition(index) == TitleConditionAd)
        return TitleConditionAd;
    const int video = dateNumberWithKey(index, "playable_video");
    const int release = dateNumberWithKey(index, "release_date");
    const int newEnd = dateNumberWithKey(index, "not_played");
    const std::tm local = engine::Clock::localDate(engine::Clock::now());
    // The tm fields count years from 1900 and months from 0, while dateNumber takes calendar
    // values. The day is the device's local one, so a title changes its condition at local
    // midnight.
    const int today = dateNumber({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    engine::log("タイトル名は%sデバイスの時間は%d,動画公開の時間は%d,リリースの時間は%d,新作終わりの時間は%d",
                getTitleNameWithIndex(index).c_str(), today, video, release, newEnd);
    // The tests run from the earliest date to the latest, and the first one still ahead decides.
    // The end day is excluded: a title released on 28 February 2024 is new through 3 March and
    // released from 4 March.
    if (today < video)
        return TitleConditionBeforeVideo;
    if (today < release)
        return TitleConditionBeforeRelease;
    if (today < newEnd)
        return TitleConditionNew;
    return TitleConditionReleased;
}

bool EscapeDataManager::canPlayTitleOnAppVersion(int index) {
    const ValueMap title = getTitleMapWithIndex(index);
    const Value& playable = engine::valueAt(title, "playable_version");
    // A title that does not state a version is treated as not playable.
    if (playable.isNull())
        return false;
    // Both versions are cut to their leading decimal before they are compared, so a third part has
    // no effect: a required "1.2.3" and an app "1.2.0" both read as 1.2, and the title is
    // playable.
    const float required = leadingDecimal(playable["android"].asString());
    const float app = leadingDecimal(engine::Device::getInstance()->getAppVersion());
    return required <= app;
}

// Gives a link for ads only; another type, or an ad without the "url" record, gives an empty
// string that the caller has to expect.
std::string EscapeDataManager::getAdUrl(int index) {
    if (getTypeTitleCondition(index) != TitleConditionAd) {
        engine::log("広告ではないので、URLはありません。");
        return "";
    }
    const ValueMap title = getTitleMapWithIndex(index);
    const Value& url = engine::valueAt(title, "url");
    if (url.isNull()) {
        engine::log("広告であるが、URLキーがありません。");
        return "";
    }
    return url["android"].asString();
}

std::string EscapeDataManager::getDateString(int index, const char* dateKey) {
    char text[32];
    // Month and day, as in "02/05". Two ints of at most 11 characters each and the slash fit the
    // buffer.
    std::snprintf(text, sizeof text, "%02d/%02d", getIntDate(index, dateKey, "month"),
                  getIntDate(index, dateKey, "day"));
    return text;
}

// ---- Cloud updates, downloads and the atlas cache -------------------------------------------

namespace {

constexpr const char* kCloudVersionPath = "Release/Version/";
constexpr const char* kAtlasStem = "atlas";
// The most atlases of the played title the cache loads or unloads, whatever its "atlas" says.
constexpr const char* kAtlasLimitSetting = "AtlasLimit";
constexpr int kDefaultAtlasLimit = 100;
// The last API level that fetches archives as bytes through the cloud bridge.
constexpr int kLastByteRoadApiLevel = 19;

// Callers may pass no callback, and calling an empty std::function would throw, so completions go
// through this test.
void finish(const std::function<void(bool)>& done, bool ok) {
    if (done)
        done(ok);
}

// The format must take a string and then an int, in that order, since the arguments are passed
// unchecked. A result over 511 characters is cut.
std::string formatted(const char* format, const std::string& text, int number) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text.c_str(), number);
    return buffer;
}

int atlasLimit() {
    return engine::Settings::getInstance()->getPositiveInt(kAtlasLimitSetting, kDefaultAtlasLimit);
}

// Asks the cloud for a download link of the object and hands it to the zip road.
void downloadThroughLink(const std::string& cloudPath, const std::string& outDir,
                         std::function<void(bool)> done,
                         void (*download)(const std::string&, const std::string&,
                                          HttpAccessManager::Completion)) {
    // The callback may run after this function has returned, so it holds copies of the folder and
    // of done rather than references.
    const bool sent = FireBaseBridge::getInstance()->getURL(
        cloudPath.c_str(), [done, outDir, download](bool ok, const char* url) {
            engine::log("成功したか%d:::urlは%s", ok ? 1 : 0, url ? url : "");
            // A reported success without a usable link still counts as a failure.
            if (!ok || !url || !*url) {
                finish(done, false);
                return;
            }
            download(url, outDir, done);
        });
    // A request that was not sent is reported here. This relies on the bridge not calling back
    // after it has returned false; otherwise done would run twice.
    if (!sent) {
        engine::log("クラウドのファイル[%s]のURLを取得できません。", cloudPath.c_str());
        finish(done, false);
    }
}

// The resource folder name of a version, as the cloud's archives unpack it.
std::string resourceFolderName(const std::string& key, int version) {
    return key + "_" + "resource" + "_" + std::to_string(version);
}

}  // namespace

void EscapeDataManager::checkVersion(std::function<void(bool)> done) {
    const bool sent =
        FireBaseBridge::getInstance()->loadingIntValue(kCloudVersionPath, [this, done](bool ok, int latest) {
            engine::log("firebaseから読み取った最新のバージョンは{%d}", latest);
            if (!ok) {
                finish(done, false);
                return;
            }
            const ValueMap info = getInfoDataMap();
            const Value& local = engine::valueAt(info, "VersionCode");
            // Any other number is taken, a lower one too: the cloud rolls a bad catalogue back so.
            if (!local.isNull() && local.asInt() == latest) {
                engine::log("新規の情報ローディングなし。");
                finish(done, false);
                return;
            }
            const std::string cloudPath =
                std::string(kCatalogueFolder) + formatted("%s_%d", "version", latest) + ".zip";
            getUrlAndDownload(
                cloudPath, getWritableFileDir(kCatalogueFolder),
                [this, done, latest](bool downloaded) { replaceCatalogue(latest, downloaded, done); });
        });
    if (!sent) {
        engine::log("最新のバージョンを問い合わせられません。");
        finish(done, false);
    }
}

// Swaps in the downloaded catalogue. The new file must exist and parse as a map before the old one
// is touched, so each early return leaves the previous catalogue usable.
void EscapeDataManager::replaceCatalogue(int version, bool downloaded,
                                         const std::function<void(bool)>& done) {
    if (!downloaded) {
        finish(done, false);
        return;
    }
    const std::string folder = getWritableFileDir(kCatalogueFolder);
    const std::string fresh = folder + formatted("%s_%d", "version", version) + ".plist";
    if (!files().isFileExist(fresh)) {
        engine::log("新しいカタログ[%s]がないため、古いカタログのままにします。", fresh.c_str());
        finish(done, false);
        return;
    }
    if (files().readPlist(fresh, Value::Type::MAP).status != engine::PlistStatus::Ok) {
        engine::log("新しいカタログ[%s]が読めないため、古いカタログのままにします。", fresh.c_str());
        finish(done, false);
        return;
    }
    // Renamed over the old file in one step: there is never a moment without a catalogue.
    const bool renamed = files().renameFile(fresh, folder + kCatalogueFile);
    if (renamed)
        engine::log("リネームしました。");
    finish(done, renamed);
}

// Returns how many icons had to be fetched, refused keys included, and done reports each of them
// by key. With five titles, two icons already stored and one refused key, the result is 3. The
// refused key is reported before this method returns, so a caller must not count on knowing the
// total first.
int EscapeDataManager::loadingEachIconData(std::function<void(bool, std::string)> done) {
    engine::log("バージョンコードは%d", engine::valueAt(getInfoDataMap(), "VersionCode").asInt());
    int started = 0;
    // The loop walks over a copy of the list, so a callback that changes the catalogue cannot pull
    // the records away from under it.
    for (const Value& record : getTitleDataVector()) {
        const Value& name = record["file_name"];
        if (name.isNull())
            continue;
        const std::string key = name.asString();
        const std::string icon = getIconDirWithFile(key);
        if (!icon.empty() && files().isFileExist(icon))
            continue;
        // Counted before the refusal below, so that the total matches the reports. Records without
        // a name and icons already on disk are skipped uncounted.
        ++started;
        if (icon.empty()) {
            // The key cannot name a file: refused, and reported like a failed download.
            if (done)
                done(false, key);
            continue;
        }
        getUrlAndDownload(std::string(kIconsFolder) + key + ".zip", getWritableFileDir(kIconsFolder),
                          [done, key](bool ok) {
                              engine::log("アイコンのダウンロードに成功%d:::", ok ? 1 : 0);
                              if (done)
                                  done(ok, key);
                          });
    }
    return started;
}

void EscapeDataManager::loadingTitleData(std::function<void(bool)> done) {
    const ValueMap title = getTitleMapWithIndex(playTitleNum);
    const std::string versionText = engine::valueAt(title, "title_version").asString();
    const std::string key = engine::valueAt(title, "file_name").asString();
    // Both texts come from the catalogue and go into the cloud path and the output folder, so they
    // are checked before either is built.
    if (!isSafeTitleKey(key) || !isSafeTitleVersion(versionText)) {
        engine::log("タイトル[%s]のバージョン[%s]は使えないため、ダウンロードしません。", key.c_str(),
                    versionText.c_str());
        finish(done, false);
        return;
    }
    const int version = Value(versionText).asInt();
    // The cloud and the writable folder share this layout, so one relative path serves for both.
    const std::string titleFolder = std::string(kTitlesFolder) + transformFileToDirectory(key);
    const std::string cloudPath = titleFolder + resourceFolderName(key, version) + ".zip";
    const std::string outDir = getWritableFileDir(titleFolder);
    engine::log("サーバーディレクトリ::%s\n出力先ディレクトリ::%s", cloudPath.c_str(), outDir.c_str());
    getUrlAndDownload(cloudPath, outDir, [this, done, key, version](bool ok) {
        // Older versions are removed only after the new one has arrived; a failed download leaves
        // the earlier resource where it was.
        if (ok)
            removeOlderTitleResources(key, version);
        finish(done, ok);
    });
}

void EscapeDataManager::removeOlderTitleResources(const std::string& key, int version) {
    // The title folder's own entries are looked at, not every number below the version: a
    // version of two billion would otherwise mean as many existence tests.
    const std::string titleDir =
        getWritableFileDir(std::string(kTitlesFolder) + transformFileToDirectory(key));
    const std::string prefix = key + "_" + "resource" + "_";
    // The names are collected first and the folders removed afterwards, because removing entries
    // during the walk could disturb the iteration.
    std::vector<std::string> older;
    std::error_code error;
    // The error code keeps a missing title folder from throwing when it is opened; the loop then
    // has nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator(titleDir, error)) {
        const std::string name = entry.path().filename().string();
        // is_directory follows links, so a link to a folder needs its own test to be left alone.
        if (name.compare(0, prefix.size(), prefix) != 0 || !entry.is_directory(error) ||
            entry.is_symlink(error))
            continue;
        const std::string number = name.substr(prefix.size());
        // Nine digits fit an int, so atoi cannot overflow. A longer or non-numeric ending becomes
        // 0 and is kept.
        const int older_version =
            isSafeTitleVersion(number) && number.size() < 10 ? std::atoi(number.c_str()) : 0;
        // The name is rebuilt from the number and must match exactly, so "castle_resource_03" is
        // not taken for version 3. For version 5, folders 3 and 4 go while 5 and 6 stay.
        if (older_version >= 1 && older_version < version && resourceFolderName(key, older_version) == name)
            older.push_back(name);
    }
    for (const std::string& name : older)
        files().removeDirectory(titleDir + name);
}

void EscapeDataManager::getUrlAndDownload(std::string cloudPath, std::string outDir,
                                          std::function<void(bool)> done) {
    HttpAccessManager::postNotification("httpsundownload");
    const std::string apiLevel = NativeBridge::getOSVersion();
    engine::log("androidのAPIレベルは%s", apiLevel.c_str());
    // Android up to API level 19 receives the archive as bytes through the bridge and unzips it
    // from memory. The other cases ask for a link and let the HTTP manager download it.
    if (!(Common::isAndroid() && Value(apiLevel).asInt() <= kLastByteRoadApiLevel)) {
        downloadThroughLink(cloudPath, outDir, std::move(done), HttpAccessManager::downloadZip);
        return;
    }
    const bool sent = FireBaseBridge::getInstance()->downloadFile(
        cloudPath.c_str(), [done, outDir](bool ok, std::vector<uint8_t> bytes) {
            engine::log("DLはコールバック返し終わりました。");
            if (!ok) {
                finish(done, false);
                return;
            }
            // From here the unzip step holds done, so it is not called in this branch.
            HttpAccessManager::pushToUnzip(done, outDir, bytes);
        });
    if (!sent) {
        engine::log("クラウドのファイル[%s]を取得できません。", cloudPath.c_str());
        finish(done, false);
    }
}

// Takes the link road on each platform, without the notification or the API level test of
// getUrlAndDownload, and hands the link to downloadZipp.
void EscapeDataManager::getUrlAndDownloadd(std::string cloudPath, std::string outDir,
                                           std::function<void(bool)> done) {
    downloadThroughLink(cloudPath, outDir, std::move(done), HttpAccessManager::downloadZipp);
}

// The progress goes back to 0 before the first atlas, so a listener does not start from the value
// of an earlier run.
void EscapeDataManager::manageCatheAtlas(bool load, std::function<void()> done) {
    HttpAccessManager::postNotification("downloadProgress", Value(0));
    operateCathe(0, load, std::move(done));
}

int EscapeDataManager::playTitleAtlasCount(bool report) {
    const int count = engine::valueAt(titleAt(playTitleNum), "atlas").asInt();
    const int limit = atlasLimit();
    if (count <= limit)
        return count;
    if (report) {
        engine::log(
            "%s%s: \"atlas\" %d of title %d is above the limit %d (setting \"%s\"); %d atlases are used",
            kCatalogueFolder, kCatalogueFile, count, playTitleNum, limit, kAtlasLimitSetting, limit);
    }
    return limit;
}

void EscapeDataManager::operateCathe(int index, bool load, std::function<void()> done) {
    // Each step of a load asks again; the first tells of a cut.
    const int count = playTitleAtlasCount(index == 0);
    // Past the last atlas (a count below 1 included) there is nothing left to do.
    if (index < 0 || index >= count) {
        engine::log("アトラスの数は%dのため、キャッシュを操作しません。", count);
        if (done)
            done();
        return;
    }
    if (!load) {
        unloadAtlases(index, count, done);
        return;
    }
    const std::string stem = getPlayTitleResourceDir() + kAtlasStem + std::to_string(index);
    const std::string plist = stem + ".plist";
    const std::string png = stem + ".png";
    engine::log("[%s][%s]をキャッシュします。", plist.c_str(), png.c_str());
    engine::TextureCache::getInstance()->addImageAsync(png, [this, index, count, plist,
                                                             done](engine::Texture2D* texture) {
        // An atlas whose picture cannot load is left out; the others still load and done comes.
        if (texture)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist, texture);
        else
            engine::log("[%s]の画像を読み込めないため、このアトラスを飛ばします。", plist.c_str());
        HttpAccessManager::postNotification(
            "downloadProgress", Value(static_cast<float>(index + 1) * 100.0f / static_cast<float>(count)));
        if (index == count - 1) {
            if (done)
                done();
        } else {
            engine::log("ネクストは%d", index + 1);
            operateCathe(index + 1, true, done);
        }
        engine::log("キャッシュしたデータ情報は「\n%s」",
                    engine::TextureCache::getInstance()->getCachedTextureInfo().c_str());
    });
    engine::log("キャッシュを操作しました");
}

// The unload steps one after another in a loop, with the logs of a chain of calls: a large
// count cannot overflow the stack.
void EscapeDataManager::unloadAtlases(int index, int count, const std::function<void()>& done) {
    for (int i = index; i < count; ++i) {
        const std::string stem = getPlayTitleResourceDir() + kAtlasStem + std::to_string(i);
        const std::string plist = stem + ".plist";
        engine::log("[%s][%s]をキャッシュを削除。", plist.c_str(), (stem + ".png").c_str());
        // This clears the whole texture cache, not just the atlases of the title, so it is done
        // once, at the first atlas. The sprite frames are then removed plist by plist.
        if (i == 0)
            engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
        if (i != count - 1)
            engine::log("キャッシュをネクストは%d", i + 1);
    }
    engine::log("キャッシュした削除後データ情報は「\n%s」",
                engine::TextureCache::getInstance()->getCachedTextureInfo().c_str());
    // Runs when the caches are already cleared, so done may start loading again; only log lines
    // follow.
    if (done)
        done();
    for (int i = index; i < count; ++i)
        engine::log("キャッシュを操作しました");
}

// Deletes the resource folder of the title's current version and leaves its data folder alone.
void EscapeDataManager::deleteResourceDataOfPlayTitle() {
    const std::string key = getPlayTitleName();
    engine::log("%sリソースが存在しているかどうか%d", key.c_str(), isExistPlayTitleResource() ? 1 : 0);
    // The existence test also guards the path: it is false for a refused title, so removeDirectory
    // is never given an empty path.
    if (isExistPlayTitleResource())
        files().removeDirectory(getTitleResourceDir(playTitleNum));
    engine::log("%sリソースが存在しているかどうか%d", key.c_str(), isExistPlayTitleResource() ? 1 : 0);
}

void EscapeDataManager::deleteAllResourceData() {
    // The list's size is read in place: a copy of the whole catalogue per title would make a long
    // one take the square of its length.
    const std::size_t count = std::min<std::size_t>(titleList().size(), INT_MAX);
    for (int i = 0; static_cast<std::size_t>(i) < count; ++i) {
        const std::string key = getTitleNameWithIndex(i);
        engine::log("%sリソースが存在しているかどうか%d", key.c_str(), isExistTitleResource(i) ? 1 : 0);
        if (isExistTitleResource(i))
            files().removeDirectory(getTitleResourceDir(i));
        engine::log("%sリソースが存在しているかどうか%d", key.c_str(), isExistTitleResource(i) ? 1 : 0);
    }
}
