// The game's door to the phone's general services on the app's Java side: links, sharing, the
// device language and facts, local notifications. Stateless static calls; `url_encode`
// percent-encodes a text for a link.
#pragma once

#include <string>

enum ShareType {
    ShareTypeTweet = 0,  // the Java side's general share with text and picture
    ShareTypeTwitter = 1,
    ShareTypeFacebook = 2,
    ShareTypeLine = 3,
};

class NativeBridge {
public:
    // Settings key of the LINE send-text link format (two "%s": the word "text", the encoded text).
    static constexpr const char* kLineLinkFormatKey = "LineLinkFormat";

    static void openUrl(const char* url);
    static void openShareMenu(const char* text);
    static void openShareMenu(const char* text, const char* imagePath);
    static void openShareMenu(ShareType type, const char* text, const char* imagePath);
    static void openWithTwitter(const char* text, const char* imagePath);
    static void openWithFaceBook(const char* text, const char* imagePath);
    static void openWithLINE(const char* text);
    static void openWithLINEText(const std::string& text);
    static std::string getCurrentLanguage();
    static void registerNotificationSetteing();
    static void fireLocalNotification(int seconds, const char* text);
    static void cancelAllLocalNotification();
    static void createPlusOneButton(float x, float y, float width, float height);
    static void removePlusOneButton();
    static bool isTablet();
    static const char* judgeID(const char* phoneID, const char* tabletID);
    static std::string getOSVersion();
    static unsigned long long storageAvailableMb();
    static bool isOnline();
    static bool requestReview();
};

std::string url_encode(const std::string& text);
