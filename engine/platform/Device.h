// Facts about the device the game runs on: screen density, language, versions, and opening a
// link. On the desktop the facts are settable (player options and tests) and links are logged.
#pragma once

#include <string>
#include <vector>

namespace engine {

enum class LanguageType { ENGLISH, JAPANESE, CHINESE, KOREAN, OTHER };

class Device {
public:
    static Device* getInstance();

    int getDPI() const { return dpi_; }
    void setDPI(int dpi) { dpi_ = dpi; }

    // A BCP 47 tag such as "en-US", "ja-JP" or "zh-Hant-TW".
    const std::string& getLanguageTag() const { return languageTag_; }
    void setLanguageTag(const std::string& tag) { languageTag_ = tag; }
    LanguageType getCurrentLanguage() const;
    static LanguageType languageFromTag(const std::string& tag);

    const std::string& getOSVersion() const { return osVersion_; }
    void setOSVersion(const std::string& version) { osVersion_ = version; }
    // The app's version text: the settings' "AppVersion" (on a phone the package's version name).
    static constexpr const char* kAppVersionKey = "AppVersion";
    std::string getAppVersion() const;

    // Logs the link and opens nothing; answers true when the link is a web or store link.
    bool openURL(const std::string& url);
    const std::vector<std::string>& getOpenedURLs() const { return openedURLs_; }
    void clearOpenedURLs() { openedURLs_.clear(); }

    // Restores the defaults (tests).
    void reset();

private:
    Device() { reset(); }

    int dpi_ = 160;
    std::string languageTag_;
    std::string osVersion_;
    std::vector<std::string> openedURLs_;
};

}  // namespace engine
