// Static helpers every part of the game calls: sound gated by the stored settings, texts in the
// device language, fonts that can draw it, colours from hex text, device facts for layout, and
// sharing a screenshot.
#pragma once

#include <string>

#include "NativeBridge.h"
#include "engine/base/Types.h"

class Common {
public:
    // Texts. The five-language choice follows the language tag of the Java side; the others
    // follow the engine's device language.
    static std::string localize(std::string en, std::string ja, std::string ch, std::string tw,
                                std::string ko);
    static std::string localize(std::string en, std::string ja);
    static std::string localize(std::string en, std::string ja, std::string ch);
    static std::string localizeURL(std::string url);
    static std::string getLocalizeKey(std::string key);
    static std::string getUsableFontPath(std::string fontPath);
    static bool hasPrefix(const std::string& text, const char* prefix);
    static engine::Color3B getColorFromHex(std::string text);
    static int getNumberFromHex(std::string text, int position);

    // Sound. Every play reads its setting first and does nothing while it is muted.
    static void playBGM(const char* file);
    static void playBGM(const char* file, bool loop);
    static void playBGM(const char* file, bool loop, float volume);
    static void stopBgm();
    static bool isBgmPlaying();
    static void playSE(const char* file);
    static void playSE(const char* file, float pitch, float gain);
    static void playClick();
    // Stops the game for a rewarded video; the video's close resumes it.
    static void allFreeze();

    // Device facts.
    static float getDensity();
    static float returnBannerSizeWithFit();
    static bool isIPad();
    static bool isAndroid();

    static void shareWithImage(std::string text, ShareType type);
    // The app's store page: the settings' store address and package identifier.
    static constexpr const char* kStoreAddressKey = "StoreAddress";
    static constexpr const char* kPackageIdentifierKey = "AppPackageIdentifier";
    static std::string getReviewUrl();
};
