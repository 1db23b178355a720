/*
 * Forwards each request to a static Java method, found by class path, name and JNI signature. The
 * C++ arguments must match the signature in number, order and type, as nothing at compile time
 * ties the two together. Questions come back as optional answers, and each caller picks its own
 * fallback when there is none. Sharing through LINE's text link is the exception: it builds a link
 * from a settings format and opens it through the engine's device.
 */
#include "NativeBridge.h"

#include <iterator>

#include "JavaPackage.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Device.h"
#include "engine/platform/Settings.h"

using engine::JniHelper;

namespace {

constexpr const char* kClassName = "NativeBridge";

// The apps that share types 1 to 3 hand the text and picture to.
constexpr const char* kShareTargetPackages[] = {"com.twitter.android", "com.facebook.katana",
                                                "jp.naver.line.android"};

std::string javaClass() {
    return JavaPackage::classPath(kClassName);
}

}  // namespace

void NativeBridge::openUrl(const char* url) {
    JniHelper::callStaticVoidMethod(javaClass(), "openUrl", "(Ljava/lang/String;)V", url);
}

// Calls the same Java name as the overload with a picture; the signature alone selects the
// one-string version.
void NativeBridge::openShareMenu(const char* text) {
    JniHelper::callStaticVoidMethod(javaClass(), "postTweet", "(Ljava/lang/String;)V", text);
}

void NativeBridge::openShareMenu(const char* text, const char* imagePath) {
    // A failed call trips the assertion here, whereas the text-only overload ignores the result.
    if (!JniHelper::callStaticVoidMethod(javaClass(), "postTweet", "(Ljava/lang/String;Ljava/lang/String;)V",
                                         text, imagePath)) {
        ENGINE_ASSERT(false, "false");
    }
}

// The general share goes through postTweet; the other types name a target app's package and go
// through the Java method "share".
void NativeBridge::openShareMenu(ShareType type, const char* text, const char* imagePath) {
    if (type == ShareTypeTweet) {
        openShareMenu(text, imagePath);
        return;
    }
    // A value outside the enumeration names no target app; it would read past the table.
    if (type < ShareTypeTwitter || type > ShareTypeLine) {
        engine::log("NativeBridge: unknown share type %d; nothing shared", static_cast<int>(type));
        return;
    }
    // The table's order must follow the enumeration: ShareTypeLine is 3, so 3 - 1 = 2 picks the
    // third package. A new type needs an entry here and a wider range check above.
    const char* targetPackage = kShareTargetPackages[type - ShareTypeTwitter];
    if (!JniHelper::callStaticVoidMethod(javaClass(), "share",
                                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                         targetPackage, text, imagePath)) {
        ENGINE_ASSERT(false, "false");
    }
}

void NativeBridge::openWithTwitter(const char* /*text*/, const char* /*imagePath*/) {}

void NativeBridge::openWithFaceBook(const char* /*text*/, const char* /*imagePath*/) {}

void NativeBridge::openWithLINE(const char* /*text*/) {}

void NativeBridge::openWithLINEText(const std::string& text) {
    const std::string format = engine::Settings::getInstance()->getString(kLineLinkFormatKey);
    // Filled strictly in this order: a format "x/%s/%s" with the text "a b" gives "x/text/a%20b".
    const std::string places[] = {"text", url_encode(text)};
    // The format comes from the settings file, so it is filled by hand rather than handed to printf:
    // "%s" takes the next place, "%%" is a "%", and anything else makes the format unusable.
    std::string link;
    std::size_t used = 0;
    bool usable = true;
    for (std::size_t i = 0; i < format.size() && usable; ++i) {
        if (format[i] != '%') {
            link += format[i];
        } else if (i + 1 < format.size() && format[i + 1] == '%') {
            link += '%';
            ++i;
        } else if (i + 1 < format.size() && format[i + 1] == 's' && used < std::size(places)) {
            link += places[used++];
            ++i;
        } else {
            // Reached by a lone "%" at the end, by another conversion such as "%d", and by a third
            // "%s".
            usable = false;
        }
    }
    // Both places must have been filled, so an empty setting or one with a single "%s" opens
    // nothing.
    if (!usable || used != std::size(places)) {
        engine::log("NativeBridge: the LINE link format setting \"%s\" is not usable", format.c_str());
        return;
    }
    engine::Device::getInstance()->openURL(link);
}

// Without an answer the result is the word "error", so callers must not take every result for a
// language.
std::string NativeBridge::getCurrentLanguage() {
    return JniHelper::callStaticStringMethod(javaClass(), "getCurrentLanguage", "()Ljava/lang/String;")
        .value_or("error");
}

void NativeBridge::registerNotificationSetteing() {}

void NativeBridge::fireLocalNotification(int seconds, const char* text) {
    engine::log("%d秒後に通知発行", seconds);
    // The last argument is fixed at 1; NotificationBridge passes the caller's id in that position.
    JniHelper::callStaticVoidMethod(javaClass(), "showLocalNotification", "(Ljava/lang/String;II)V", text,
                                    seconds, 1);
}

void NativeBridge::cancelAllLocalNotification() {
    engine::log("通知をキャンセル");
    JniHelper::callStaticVoidMethod(javaClass(), "cancelAllLocalNotification", "()V");
}

void NativeBridge::createPlusOneButton(float x, float y, float width, float height) {
    engine::log("プラスワンボタンを生成します。{%f,%f,%f,%f}", x, y, width, height);
    JniHelper::callStaticVoidMethod(javaClass(), "createPlusOneButton", "(FFFF)V", x, y, width, height);
}

void NativeBridge::removePlusOneButton() {
    JniHelper::callStaticVoidMethod(javaClass(), "removePlusOneButton", "()V");
}

bool NativeBridge::isTablet() {
    const auto answer = JniHelper::callStaticBooleanMethod(javaClass(), "isTablet", "()Z");
    if (!answer) {
        ENGINE_ASSERT(false, "false");
        // An unknown device counts as a tablet, so judgeID() then picks the tablet's id.
        return true;
    }
    return *answer;
}

// Returns one of the two pointers it was given, not a copy, so the text must outlive the use of
// the result.
const char* NativeBridge::judgeID(const char* phoneID, const char* tabletID) {
    return isTablet() ? tabletID : phoneID;
}

std::string NativeBridge::getOSVersion() {
    auto answer = JniHelper::callStaticStringMethod(javaClass(), "getOSVersion", "()Ljava/lang/String;");
    if (!answer) {
        ENGINE_ASSERT(false, "false");
        // Empty means that the version is unknown.
        return {};
    }
    return *answer;
}

unsigned long long NativeBridge::storageAvailableMb() {
    engine::log("これからストレージの容量");
    const auto answer = JniHelper::callStaticIntMethod(javaClass(), "availableStorageMB", "()I");
    if (!answer) {
        ENGINE_ASSERT(false, "false");
        // Unknown counts as no space, the same result as for a negative answer.
        return 0;
    }
    // A negative Java answer (an error code) would widen to an enormous size.
    return *answer < 0 ? 0ULL : static_cast<unsigned long long>(*answer);
}

bool NativeBridge::isOnline() {
    const auto answer = JniHelper::callStaticBooleanMethod(javaClass(), "isOnline", "()Z");
    if (!answer) {
        ENGINE_ASSERT(false, "false");
        return false;  // unknown is not online
    }
    return *answer;
}

bool NativeBridge::requestReview() {
    return false;
}

// Works byte by byte, so a UTF-8 character of several bytes becomes several escapes: "あ" (E3 81
// 82) gives "%e3%81%82". Letters, digits and "-", "_", ".", "~" pass unchanged.
std::string url_encode(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string encoded;
    // Three characters per byte is the longest result, so the string never has to grow in the
    // loop.
    encoded.reserve(text.size() * 3);
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, and the shift below would
        // give an index before the table.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
                                byte == '~';
        if (unreserved) {
            encoded += c;
        } else {
            encoded += '%';
            // High half first: a space is 0x20, which gives "2" and then "0", so "%20" rather than
            // "+".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}
