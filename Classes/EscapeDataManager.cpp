#include "EscapeDataManager.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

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
constexpr int kNewTitleDays = 5;

engine::FileUtils& files() {
    return *engine::FileUtils::getInstance();
}

// A title key becomes a folder name: only lower-case letters, digits and underscores pass.
bool isSafeTitleKey(const std::string& key) {
    if (key.empty())
        return false;
    for (unsigned char c : key) {
        if (!(std::islower(c) || std::isdigit(c) || c == '_'))
            return false;
    }
    return true;
}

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
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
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
    const long long months = static_cast<long long>(year) * 12 + (static_cast<long long>(month) - 1);
    const long long normalisedYear = months >= 0 ? months / 12 : (months - 11) / 12;
    const int normalisedMonth = static_cast<int>(months - normalisedYear * 12) + 1;
    return civilFromDays(daysFromCivil(normalisedYear, normalisedMonth, 1) + day - 1);
}

int dateNumber(const CivilDate& date) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return Value(text).asInt();
}

}  // namespace

EscapeDataManager* EscapeDataManager::manager = nullptr;

EscapeDataManager* EscapeDataManager::getInstance() {
    if (manager == nullptr)
        manager = new EscapeDataManager();
    return manager;
}

void EscapeDataManager::setPlayTitleNum(int index) {
    playTitleNum = index;
}

const ValueMap& EscapeDataManager::packagedCatalogue() {
    if (!catalogueLoaded_) {
        catalogueLoaded_ = true;
        catalogue_ = files().getValueMapFromFile(std::string(kCatalogueFolder) + kCatalogueFile);
    }
    return catalogue_;
}

void EscapeDataManager::reloadCatalogueForTesting() {
    catalogueLoaded_ = false;
    catalogue_.clear();
}

ValueVector EscapeDataManager::getTitleDataVector() {
    const Value& titles = engine::valueAt(packagedCatalogue(), "TitleInfo");
    if (titles.isNull()) {
        engine::log("タイトルデータはありません。");
        return {};
    }
    return titles.asValueVector();
}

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
    const ValueVector titles = getTitleDataVector();
    if (index < 0 || static_cast<std::size_t>(index) >= titles.size()) {
        engine::log("カタログにインデックス%dのタイトルはありません。", index);
        return {};
    }
    return titles[static_cast<std::size_t>(index)].asValueMap();
}

std::string EscapeDataManager::getTitleNameWithIndex(int index) {
    return engine::valueAt(getTitleMapWithIndex(index), "file_name").asString();
}

std::string EscapeDataManager::getPlayTitleName() {
    return getTitleNameWithIndex(playTitleNum);
}

std::string EscapeDataManager::getPlayTitleVersion() {
    return engine::valueAt(getTitleMapWithIndex(playTitleNum), "title_version").asString();
}

std::string EscapeDataManager::getTitleLocalNameWithIndex(int index) {
    // The catalogue writes Japanese under "jp".
    const std::string languageKey = Common::localize("en", "jp", "ch", "tw", "ko");
    const ValueMap title = getTitleMapWithIndex(index);
    return engine::valueAt(title, "localized_name")[languageKey].asString();
}

std::string EscapeDataManager::getWritableFileDir(std::string name) {
    return files().getWritablePath() + name;
}

std::string EscapeDataManager::getIconDirWithFile(std::string name) {
    if (!isSafeTitleKey(name)) {
        engine::log("タイトルキー[%s]はファイル名に使えないため、アイコンのパスを作りません。", name.c_str());
        return "";
    }
    return files().getWritablePath() + kIconsFolder + name + ".png";
}

std::string EscapeDataManager::transformFileToDirectory(std::string name) {
    std::string directory = name + "/";
    if (!name.empty())
        directory[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return directory;
}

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

std::string EscapeDataManager::getPlayTitleResourceDir() {
    return kResourceFolder;
}

std::string EscapeDataManager::getPlayTitleResourceDirWithFile(const char* file) {
    return getPlayTitleResourceDir() + (file ? file : "");
}

std::string EscapeDataManager::getTitleDataDirWithIndex(int index) {
    const std::string titleDir = getTitleDirWithIndex(index);
    if (titleDir.empty())
        return "";
    return titleDir + kDataFolder + "/";
}

std::string EscapeDataManager::getTitleDataDirWithIndexAndFile(int index, const char* file) {
    const std::string dataDir = getTitleDataDirWithIndex(index);
    if (dataDir.empty())
        return "";
    return dataDir + (file ? file : "");
}

std::string EscapeDataManager::getPlayTitleDataDirWithFile(const char* file) {
    return getTitleDataDirWithIndexAndFile(playTitleNum, file);
}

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
    const bool exists = !path.empty() && files().isDirectoryExist(path);
    engine::log("リソースディレクトリ[%s]--存在しているかどうか%d", path.c_str(), exists ? 1 : 0);
    return exists;
}

bool EscapeDataManager::isExistPlayTitleResource() {
    return isExistTitleResource(playTitleNum);
}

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

int EscapeDataManager::dateNumberWithKey(int index, const char* dateKey) {
    const int year = getIntDate(index, dateKey, "year");
    const int month = getIntDate(index, dateKey, "month");
    const int day = getIntDate(index, dateKey, "day");
    const CivilDate date = normalisedDate(year, month, day);
    engine::log("日にちは%d:::%d ;;;;%d", getIntDate(index, dateKey, "day"), day, date.day);
    return dateNumber(date);
}

TitleCondition EscapeDataManager::getReleaseTitleCondition(int index) {
    if (getTypeTitleCondition(index) == TitleConditionAd)
        return TitleConditionAd;
    const int video = dateNumberWithKey(index, "playable_video");
    const int release = dateNumberWithKey(index, "release_date");
    const int newEnd = dateNumberWithKey(index, "not_played");
    const std::tm local = engine::Clock::localDate(engine::Clock::now());
    const int today = dateNumber({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday});
    engine::log("タイトル名は%sデバイスの時間は%d,動画公開の時間は%d,リリースの時間は%d,新作終わりの時間は%d",
                getTitleNameWithIndex(index).c_str(), today, video, release, newEnd);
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
    if (playable.isNull())
        return false;
    const float required = leadingDecimal(playable["android"].asString());
    const float app = leadingDecimal(engine::Device::getInstance()->getAppVersion());
    return required <= app;
}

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
    std::snprintf(text, sizeof text, "%02d/%02d", getIntDate(index, dateKey, "month"),
                  getIntDate(index, dateKey, "day"));
    return text;
}
