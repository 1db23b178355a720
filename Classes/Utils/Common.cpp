/*
 * Gathers stateless helpers over the engine's singletons, the stored settings and the Java bridge.
 * Music and effects are started only after the matching mute setting has been read. Texts follow
 * two separate sources: the five-text localize, and localizeURL through it, match the Java
 * language tag, while the other language choices ask the engine's device. Hex text is read pair by
 * pair into colours, and sharing goes on in a callback once the screen has been captured.
 */
#include "Common.h"

#include <cctype>
#include <cmath>

#include "BannerBridge.h"
#include "SettingDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/TextureCache.h"

namespace {

constexpr const char* kCjkFont = "fonts/NotoSansCJKkr-DemiLight.otf";
constexpr const char* kClickSound = "click.mp3";
constexpr const char* kScreenshotFile = "screenshot.png";
constexpr float kDensityBaseDpi = 160.0f;

engine::AudioEngine& audio() {
    return *engine::AudioEngine::getInstance();
}

engine::LanguageType deviceLanguage() {
    return engine::Device::getInstance()->getCurrentLanguage();
}

// A null name becomes an empty string, because building a std::string from a null pointer is
// undefined.
std::string fileName(const char* file) {
    return file ? file : "";
}

// Gives 0 to 15, or -1 for a character that is no hex digit; getNumberFromHex takes -1 as the end
// of the number.
int hexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Only the start of the tag counts, so "ja-JP" gives ja. Chinese is split by script ("zh-Hans",
// "zh-Hant") or by region with an underscore ("zh_CN", "zh_TW"); a tag that matches no test gets
// en.
std::string Common::localize(std::string en, std::string ja, std::string ch, std::string tw, std::string ko) {
    const std::string tag = NativeBridge::getCurrentLanguage();
    engine::log("設定言語 %s", tag.c_str());
    if (hasPrefix(tag, "ja"))
        return ja;
    if (hasPrefix(tag, "zh-Hans") || hasPrefix(tag, "zh_CN"))
        return ch;
    if (hasPrefix(tag, "zh-Hant") || hasPrefix(tag, "zh_TW"))
        return tw;
    if (hasPrefix(tag, "ko"))
        return ko;
    return en;
}

std::string Common::localize(std::string en, std::string ja) {
    return deviceLanguage() == engine::LanguageType::JAPANESE ? ja : en;
}

std::string Common::localize(std::string en, std::string ja, std::string ch) {
    switch (deviceLanguage()) {
        case engine::LanguageType::CHINESE:
            return ch;
        case engine::LanguageType::JAPANESE:
            return ja;
        default:
            return en;
    }
}

// The suffix goes at the very end of the address: "page" becomes "page-ko" in Korean and "page-en"
// in both forms of Chinese. Japanese has an empty suffix and keeps the address as it is.
std::string Common::localizeURL(std::string url) {
    const std::string suffix = localize("-en", "", "-en", "-en", "-ko");
    if (!suffix.empty())
        url += suffix;
    engine::log("リターンするURLは%s", url.c_str());
    return url;
}

// The bare key is the Japanese one; a language without its own case shares the "_en" key.
std::string Common::getLocalizeKey(std::string key) {
    switch (deviceLanguage()) {
        case engine::LanguageType::JAPANESE:
            return key;
        case engine::LanguageType::CHINESE:
            return key + "_ch";
        case engine::LanguageType::KOREAN:
            return key + "_ko";
        default:
            return key + "_en";
    }
}

std::string Common::getUsableFontPath(std::string fontPath) {
    const engine::LanguageType language = deviceLanguage();
    if (language == engine::LanguageType::CHINESE || language == engine::LanguageType::KOREAN)
        return kCjkFont;
    return fontPath;
}

// A text shorter than the prefix does not match, while a null or empty prefix matches any text.
bool Common::hasPrefix(const std::string& text, const char* prefix) {
    const std::string start = prefix ? prefix : "";
    if (text.compare(0, start.size(), start) != 0)
        return false;
    engine::log("文字列`%s`で始まる文字列です", start.c_str());
    return true;
}

// Takes the pairs at 0, 2 and 4 as red, green and blue: "36ade0" gives 54, 173, 224. The digits
// must start at once, since a leading # would shift every pair. Missing pairs count as 0, so an
// empty text is black.
engine::Color3B Common::getColorFromHex(std::string text) {
    const auto channel = [&text](int position) {
        return static_cast<uint8_t>(getNumberFromHex(text, position) & 0xff);
    };
    return engine::Color3B(channel(0), channel(2), channel(4));
}

// Reads at most two characters and stops at the first that is no hex digit: "4g" gives 4 and "zz"
// gives 0. The result therefore stays within 0 to 255.
int Common::getNumberFromHex(std::string text, int position) {
    // A pair that is missing or cut short by the end of the text reads only what is there.
    if (position < 0 || static_cast<std::size_t>(position) >= text.size())
        return 0;
    const std::string pair = text.substr(static_cast<std::size_t>(position), 2);
    std::size_t index = 0;
    // The cast matters: isspace is undefined for the negative values a plain char can hold.
    while (index < pair.size() && std::isspace(static_cast<unsigned char>(pair[index])))
        ++index;
    int number = 0;
    for (; index < pair.size(); ++index) {
        const int digit = hexDigitValue(pair[index]);
        if (digit < 0)
            break;
        // For "ad" the number goes from 0 to 10, then to 10 * 16 + 13 = 173.
        number = number * 16 + digit;
    }
    return number;
}

void Common::playBGM(const char* file) {
    playBGM(file, true);
}

// The setting is read only when a track is started; music that is already playing is not touched
// by a mute.
void Common::playBGM(const char* file, bool loop) {
    if (SettingDataManager::sharedManager()->getStopBgm())
        return;
    engine::log("Bgmを再生します");
    audio().playBackgroundMusic(fileName(file), loop);
}

void Common::playBGM(const char* file, bool loop, float volume) {
    if (SettingDataManager::sharedManager()->getStopBgm())
        return;
    engine::log("Bgmを再生します");
    // Set before the start so that the track begins at this level. The overloads without a volume
    // leave the level as it stands.
    audio().setBackgroundMusicVolume(volume);
    audio().playBackgroundMusic(fileName(file), loop);
}

void Common::stopBgm() {
    audio().stopBackgroundMusic(false);
}

bool Common::isBgmPlaying() {
    return audio().isBackgroundMusicPlaying();
}

void Common::playSE(const char* file) {
    playSE(file, 1.0f, 1.0f);
}

void Common::playSE(const char* file, float pitch, float gain) {
    if (SettingDataManager::sharedManager()->getStopSe())
        return;
    audio().playEffect(fileName(file), false, pitch, 0.0f, gain);
}

void Common::playClick() {
    playSE(kClickSound);
}

// Music is paused rather than stopped, so it can go on from the same place; effects are cut off
// for good.
void Common::allFreeze() {
    engine::Director* director = engine::Director::getInstance();
    director->pause();
    director->stopAnimation();
    if (audio().isBackgroundMusicPlaying())
        audio().pauseBackgroundMusic();
    audio().stopAllEffects();
}

// Rounds to the nearest whole step of 160 dpi: 420 dpi is 2.625 and gives 3. Anything under 80 dpi
// gives 0, which callers that divide by it must handle.
float Common::getDensity() {
    const float dpi = static_cast<float>(engine::Device::getInstance()->getDPI());
    return std::floor(dpi / kDensityBaseDpi + 0.5f);
}

float Common::returnBannerSizeWithFit() {
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    const float density = getDensity();
    // A screen of density 0 counts as tall; the figure only feeds the log line.
    const bool compact = density > 0 && height / density <= 736;
    // A height of 1920 at density 3 is 640 units, compact, so 150 is logged; 2560 at density 3 is
    // about 853 and logs 270.
    const float standard = compact ? density * 50 : density * 90;
    engine::log("デバイスの高さ=%f,広告の高さ=%f", height, standard);
    return BannerBridge::getBannerHeight();
}

bool Common::isIPad() {
    const float height = engine::Director::getInstance()->getWinSize().height;
    return height == 1024 || height == 768 || height == 1536 || height == 2048;
}

bool Common::isAndroid() {
    return true;
}

// The text and type are captured by value, because the callback may run after this call has
// returned.
void Common::shareWithImage(std::string text, ShareType type) {
    engine::Director::getInstance()->captureScreen(
        [text, type](bool ok, const std::string& fullPath) {
            if (!ok)
                return;
            // The same file name is reused by every share; the cached picture would be stale.
            engine::TextureCache::getInstance()->removeTextureForKey(fullPath);
            NativeBridge::openShareMenu(type, text.c_str(), fullPath.c_str());
        },
        kScreenshotFile);
}

// The fixed path begins with a slash, so the stored address should end without one.
std::string Common::getReviewUrl() {
    const engine::Settings& settings = *engine::Settings::getInstance();
    return settings.getString(kStoreAddressKey) +
           "/store/apps/details?id=" + settings.getString(kPackageIdentifierKey);
}
