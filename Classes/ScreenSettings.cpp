/*
 * Looks up the texts and links that the screens use in the engine's settings, by key. Each
 * settings lookup here goes through get, which first sees to it that the built-in defaults are
 * registered, so callers need no start-up call. Of the two link functions, one asks Common and the
 * other takes a setting and falls back to the first.
 */
#include "ScreenSettings.h"

#include <mutex>

#include "Common.h"
#include "engine/platform/Settings.h"

namespace {

void registerDefaults() {
    static std::once_flag registered;
    // Runs the body at the first get only. A thread that comes in meanwhile waits until the
    // defaults are all in, so none can read a key too early.
    std::call_once(registered, [] {
        engine::Settings& settings = *engine::Settings::getInstance();
        settings.registerDefault(ScreenSettings::kDrawingViewNameKey, "Mirrowvale");
        settings.registerDefault(ScreenSettings::kOtherAppsLinkKey,
                                 "https://play.google.com/store/apps/developer?id=Vostrel");
        settings.registerDefault(ScreenSettings::kStoreLinkIOSKey,
                                 "https://itunes.apple.com/app/id1234567890");
        settings.registerDefault(ScreenSettings::kStoreLinkAndroidKey,
                                 "https://play.google.com/store/apps/details?id=com.mirrowvale.escape");
        settings.registerDefault(ScreenSettings::kEscapeGamesPageKey, "https://vostrel.com/escape");
        settings.registerDefault(ScreenSettings::kLineStickerShopKey, "https://line.me/S/sticker/1234567");
        settings.registerDefault(ScreenSettings::kAppDisplayTitleKey, "Keyhaven");
        settings.registerDefault(ScreenSettings::kMakerHashTagKey, "VOSTREL");
        settings.registerDefault(ScreenSettings::kMakerHashTagJapaneseKey, "Vostrelのアプリ");
        settings.registerDefault(ScreenSettings::kCollectionAppPictureKey, "mirrowvale.png");
        settings.registerDefault(ScreenSettings::kClearStepTitleKey, "tindlewick");
        settings.registerDefault(ScreenSettings::kLineStickerButtonKey, "LINEスタンプ発売中!");
    });
}

}  // namespace

std::string ScreenSettings::get(const char* key) {
    registerDefaults();
    return engine::Settings::getInstance()->getString(key);
}

std::string ScreenSettings::reviewLink() {
    return Common::getReviewUrl();
}

std::string ScreenSettings::otherGameLink() {
    // No default is registered for this key; an empty result selects the review link instead.
    const std::string link = get(kOtherGameLinkKey);
    return link.empty() ? reviewLink() : link;
}
