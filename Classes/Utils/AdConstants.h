// The ad unit identifiers of the game: the fixed table from a room's panel slot name to one of
// the two panel units, and the settings keys under which every identifier is configured.
#pragma once

#include <string>

class AdConstants {
public:
    // Settings keys of the identifiers (their values live in the settings file only).
    static constexpr const char* kFirstPanelUnitKey = "PanelUnitFirst";
    static constexpr const char* kSecondPanelUnitKey = "PanelUnitSecond";
    static constexpr const char* kMenuPanelUnitKey = "PanelUnitMenu";
    static constexpr const char* kTopBannerUnitKey = "BannerUnitTop";
    static constexpr const char* kBottomBannerUnitKey = "BannerUnitBottom";
    static constexpr const char* kMainInterstitialUnitKey = "InterstitialUnitMain";
    static constexpr const char* kSecondInterstitialUnitKey = "InterstitialUnitSecond";
    static constexpr const char* kNativeMovieAppIdKey = "NativeMovieAppID";

    // The panel unit of the slot ("<title>_<slot key>"); "" for a slot without an ad, an unknown
    // name or null.
    static std::string getPanelID(const char* slotName);
};
