/*
 * Keeps one set of device facts for the game and maps a language tag to the few languages it tells
 * apart. The constructor and reset share the same defaults; the app version is looked up in the
 * settings at each call, so reset does not touch it.
 */
#include "engine/platform/Device.h"

#include <cctype>

#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

namespace engine {

Device* Device::getInstance() {
    static Device instance;
    return &instance;
}

void Device::reset() {
    dpi_ = 160;
    languageTag_ = "en-US";
    osVersion_ = "Linux";
    openedURLs_.clear();
}

LanguageType Device::languageFromTag(const std::string& tag) {
    // The primary subtag decides; "ja_JP.UTF-8" style locale names work too.
    std::string primary;
    for (char c : tag) {
        if (c == '-' || c == '_' || c == '.' || c == '@')
            break;
        // Lower-cased for the comparisons below, so "ZH-Hant" gives "zh"; the cast is needed
        // because tolower is undefined for negative char values.
        primary += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (primary == "en")
        return LanguageType::ENGLISH;
    if (primary == "ja")
        return LanguageType::JAPANESE;
    if (primary == "zh")
        return LanguageType::CHINESE;
    if (primary == "ko")
        return LanguageType::KOREAN;
    return LanguageType::OTHER;
}

std::string Device::getAppVersion() const {
    return Settings::getInstance()->getString(kAppVersionKey);
}

LanguageType Device::getCurrentLanguage() const {
    return languageFromTag(languageTag_);
}

bool Device::openURL(const std::string& url) {
    if (url.empty()) {
        log("openURL: empty link ignored");
        return false;
    }
    log("openURL: %s", url.c_str());
    openedURLs_.push_back(url);
    return true;
}

}  // namespace engine
