// The identifiers, links and brand texts that the screens show or open: settings keys, each with
// the value the game shipped with as its default, so that another build only changes the file.
#pragma once

#include <string>

class ScreenSettings {
public:
    static constexpr const char* kDrawingViewNameKey = "DrawingViewName";
    static constexpr const char* kOtherAppsLinkKey = "OtherAppsLink";
    static constexpr const char* kStoreLinkIOSKey = "StoreLinkIOS";
    static constexpr const char* kStoreLinkAndroidKey = "StoreLinkAndroid";
    static constexpr const char* kEscapeGamesPageKey = "EscapeGamesPage";
    static constexpr const char* kLineStickerShopKey = "LineStickerShopLink";
    // The store page the "???" question leads to; the app's own store page when empty.
    static constexpr const char* kOtherGameLinkKey = "OtherGameLink";
    static constexpr const char* kAppDisplayTitleKey = "AppDisplayTitle";
    static constexpr const char* kMakerHashTagKey = "MakerHashTag";
    static constexpr const char* kMakerHashTagJapaneseKey = "MakerHashTagJapanese";
    static constexpr const char* kCollectionAppPictureKey = "CollectionAppPicture";
    static constexpr const char* kClearStepTitleKey = "ClearStepTitle";
    static constexpr const char* kLineStickerButtonKey = "LineStickerButtonText";

    // The setting's value: the settings file's, else the default.
    static std::string get(const char* key);
    // The app's store page (the "review" buttons).
    static std::string reviewLink();
    static std::string otherGameLink();
};
