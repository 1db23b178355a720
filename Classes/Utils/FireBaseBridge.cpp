#include "FireBaseBridge.h"

#include <jni.h>

#include <algorithm>
#include <random>
#include <utility>

#include "JavaPackage.h"
#include "NativeBridge.h"
#include "engine/base/Assert.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Scheduler.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using engine::JniHelper;

namespace {

FireBaseBridge* manager = nullptr;

// Filled by the promoted-alert road only (started by Java).
bool _doCallback = false;
// Size of the announced batch; addAlertInfos compares the list with it to recognise the last
// alert.
std::size_t alertCount = 0;
// The front entry is both the alert that is shown and the one whose address a click opens.
std::vector<HouseAlert> alertObjects;
// Icons still expected in total; createSprite lowers it for each image that cannot be used.
std::size_t iconCount = 0;

// One pending callback per path or key, touched on the main thread only: requests are made
// there, and an answer that Java gives on another thread is posted there first.
std::map<std::string, FireBaseBridge::IntCallback> intCallbackMap;
std::map<std::string, FireBaseBridge::MapCallback> mapCallbackMap;
// Keyed by a random number in text form rather than by a path, see transactionPost.
std::map<std::string, FireBaseBridge::FinishedCallback> finishedCallbackMap;
std::map<std::string, FireBaseBridge::UrlCallback> urlCallbackMap;
std::map<std::string, FireBaseBridge::FileCallback> dlFileCallbackMap;

std::string javaClass() {
    return JavaPackage::classPath("FireBaseBridge");
}

// A macro because __PRETTY_FUNCTION__ must name the calling method; inside a helper function it
// would name the helper.
#define FIREBASE_ASSERT_FOUND(found) ENGINE_ASSERT(found, std::string("false in ") + __PRETTY_FUNCTION__)

// Takes the pending callback of the key out of its table before it is called, so that a new
// request for the same key made inside the callback stays pending.
template <class Callback>
Callback takePending(std::map<std::string, Callback>& table, const std::string& key) {
    auto found = table.find(key);
    // An unknown key gives an empty function, which the callers test before calling. A second
    // answer to the same request is therefore ignored.
    if (found == table.end())
        return nullptr;
    Callback callback = std::move(found->second);
    table.erase(found);
    return callback;
}

// Sends a request for one path when the Java method exists, keeping its callback under the path
// first: Java may answer inside the call. A request that cannot be sent keeps nothing, so an
// earlier callback of the path stays waiting. Answers whether the request was sent.
template <class Callback>
bool request(std::map<std::string, Callback>& table, const char* method, const char* path,
             Callback callback) {
    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, javaClass(), method, "(Ljava/lang/String;)V"))
        return false;
    // A second request for a path that is still waiting replaces the first callback, so the first
    // one is not called. A null path is filed under the empty string, since a std::string cannot
    // be built from null.
    table[path ? path : ""] = std::move(callback);
    JniHelper::callStaticVoidMethod(info, path);
    // JNI frees local references only when control returns to Java, so code running from the
    // native main loop has to drop them itself.
    info.env->DeleteLocalRef(info.classID);
    return true;
}

// Picks every item once in random order: priority items go to the front, the others to the end.
template <class Item>
std::vector<Item> pickInPriorityOrder(std::vector<Item> items, std::size_t count) {
    // Drawing B, A, C from A and C with priority and B without gives B, then A B, then C A B. With
    // a count of 2 the picking stops at A B: the limit applies to the draw, so a priority item can
    // be left out.
    std::vector<Item> picked;
    while (!items.empty() && picked.size() < count) {
        // Both bounds are inclusive, hence size minus one; the loop's empty test keeps that from
        // wrapping round.
        std::uniform_int_distribution<std::size_t> index(0, items.size() - 1);
        const std::size_t chosen = index(engine::Random::getInstance().generator());
        Item item = std::move(items[chosen]);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(chosen));
        if (item.priority)
            picked.insert(picked.begin(), std::move(item));
        else
            picked.push_back(std::move(item));
    }
    return picked;
}

}  // namespace

FireBaseBridge* FireBaseBridge::getInstance() {
    if (!manager) {
        manager = new FireBaseBridge();
        manager->initialize();
    }
    return manager;
}

void FireBaseBridge::setUp() {
    const std::string bucket = engine::Settings::getInstance()->getString(kStorageBucketKey);
    FIREBASE_ASSERT_FOUND(
        JniHelper::callStaticVoidMethod(javaClass(), "setUpFirebase", "(Ljava/lang/String;)V", bucket));
}

void FireBaseBridge::checkConnected() {
    JniHelper::callStaticVoidMethod(javaClass(), "checkConnected", "()V");
}

bool FireBaseBridge::getIsConnected() {
    // When the call yields no value, the answer is "not connected".
    const bool connected =
        JniHelper::callStaticBooleanMethod(javaClass(), "getIsConnected", "()Z").value_or(false);
    engine::log("firebaseの接続状況%d", connected ? 1 : 0);
    return connected;
}

void FireBaseBridge::analyticsWithName(const char* name) {
    JniHelper::callStaticVoidMethod(javaClass(), "analyticsWithName", "(Ljava/lang/String;)V", name);
}

void FireBaseBridge::analyticsWithParameters(const char* name, const std::vector<std::string>& keys,
                                             const std::vector<std::string>& values) {
    // Pairs without a partner are dropped: Java reads both arrays by the same index.
    const std::size_t pairs = std::min(keys.size(), values.size());
    // Three keys with two values send two pairs, and the third key is left out.
    const std::vector<std::string> pairedKeys(keys.begin(),
                                              keys.begin() + static_cast<std::ptrdiff_t>(pairs));
    const std::vector<std::string> pairedValues(values.begin(),
                                                values.begin() + static_cast<std::ptrdiff_t>(pairs));
    JniHelper::callStaticVoidMethod(javaClass(), "analyticsWithParameters",
                                    "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;)V", name,
                                    pairedKeys, pairedValues);
}

void FireBaseBridge::loadingBoolKey(const char* /*key*/) {}

bool FireBaseBridge::getBoolKey(const char* /*key*/) {
    return false;
}

void FireBaseBridge::loadingStringValue(const char* key) {
    JniHelper::callStaticVoidMethod(javaClass(), "loadingStringValue", "(Ljava/lang/String;)V", key);
}

// Does not wait for Java: the result is empty until gotStringValue has stored an answer for the
// key that loadingStringValue asked for.
std::string FireBaseBridge::getStringValue(const char* key) {
    const auto found = stringValues_.find(key ? key : "");
    return found == stringValues_.end() ? std::string() : found->second;
}

bool FireBaseBridge::loadingIntValue(const char* path, IntCallback callback) {
    engine::log("intをローディングします。");
    return request(intCallbackMap, "loadingIntValue", path, std::move(callback));
}

void FireBaseBridge::loadingMap(const char* path, MapCallback callback) {
    request(mapCallbackMap, "loadingMapValue", path, std::move(callback));
}

void FireBaseBridge::transactionPost(const char* path, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& values, FinishedCallback callback) {
    // The number travels to Java and comes back with the answer. As the callback is not filed
    // under the path, several updates of one path can be pending together.
    std::uniform_int_distribution<int> draw(0, 2147483647);
    const std::string callbackKey = std::to_string(draw(engine::Random::getInstance().generator()));
    engine::log("ランダムなマップコールバック用のキーは%s", callbackKey.c_str());

    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(
            info, javaClass(), "transactionPost",
            "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;Ljava/lang/String;)V"))
        return;
    JNIEnv* env = info.env;
    if (!JniHelper::hasStringClass(env)) {
        // Checked before the callback is kept, so it cannot stay pending for a call never made.
        engine::log("そんなのねえよばか");
        // The method lookup succeeded, so its class reference has to be released on this early
        // exit too.
        env->DeleteLocalRef(info.classID);
        return;
    }
    // Filed before the call, because Java may answer while the call is still running.
    finishedCallbackMap[callbackKey] = std::move(callback);
    JniHelper::callStaticVoidMethod(info, path, keys, values, callbackKey);
    env->DeleteLocalRef(info.classID);
}

bool FireBaseBridge::getURL(const char* path, UrlCallback callback) {
    engine::log("URLを取得します。");
    return request(urlCallbackMap, "getURL", path, std::move(callback));
}

bool FireBaseBridge::downloadFile(const char* path, FileCallback callback) {
    return request(dlFileCallbackMap, "downloadFile", path, std::move(callback));
}

void FireBaseBridge::removeAllObserver(const char* path) {
    JniHelper::callStaticVoidMethod(javaClass(), "removeAllObserver", "(Ljava/lang/String;)V", path);
}

void FireBaseBridge::loadingAlertHouseAd(bool showWhenLoaded) {
    // Set before the request, so it already holds if the alerts arrive during the call. When
    // false, the alerts are only stored and shuffled, and wait for a call of showHouseAlert.
    _doCallback = showWhenLoaded;
    FIREBASE_ASSERT_FOUND(JniHelper::callStaticVoidMethod(javaClass(), "loadingAlertHouseAd", "()V"));
}

void FireBaseBridge::showHouseAlert() {
    if (alertObjects.empty() || cancelShowAlert_)
        return;
    // Java gets the text only. The address stays in the front entry for clickedHouseAlert, so the
    // list must keep its order between showing and clicking.
    JniHelper::callStaticVoidMethod(javaClass(), "showHouseAlert", "(Ljava/lang/String;)V",
                                    alertObjects.front().content);
}

void FireBaseBridge::cancelShowAlertHouseAd() {
    // No method clears this flag again, so it also stops alerts that finish loading later.
    cancelShowAlert_ = true;
}

void FireBaseBridge::loadingHouseIcons() {
    FIREBASE_ASSERT_FOUND(JniHelper::callStaticVoidMethod(javaClass(), "loadingIconHouseAd", "()V"));
}

// Returns the strip at once, even without icons. It is filled from the icons already loaded, and
// createSprite fills it again when the last icon of a batch arrives.
engine::Sprite* FireBaseBridge::getIconBanner(engine::Size size, int count) {
    iconBannerSize_ = size;
    iconBannerCount_ = count;
    // Dropped first, so that a failed creation does not leave a former strip to be filled.
    iconBanner_ = nullptr;
    engine::Sprite* strip = engine::Sprite::create();
    if (!strip)
        return nullptr;
    // The strip itself is invisible and only gives the icons their area. Without switching the
    // cascade off, its zero opacity would pass on to them.
    strip->setOpacity(0);
    strip->setCascadeOpacityEnabled(false);
    strip->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    // Has to be set before addIconOnBanner, which returns at once when there is no strip.
    iconBanner_ = strip;
    addIconOnBanner();
    return strip;
}

void FireBaseBridge::resetForTesting() {
    *this = FireBaseBridge();
    _doCallback = false;
    alertCount = 0;
    alertObjects.clear();
    iconCount = 0;
    intCallbackMap.clear();
    mapCallbackMap.clear();
    finishedCallbackMap.clear();
    urlCallbackMap.clear();
    dlFileCallbackMap.clear();
}

void FireBaseBridge::deleteIconBanner() {
    // Only gives up the bridge's own reference: the strip is not taken from its parent, and icons
    // that arrive later are no longer placed on it.
    iconBanner_ = nullptr;
}

void FireBaseBridge::gotConnected(bool connected) {
    engine::log("firebaseの接続状態を確認 %d", connected ? 1 : 0);
}

void FireBaseBridge::gotStringValue(const std::string& value, const std::string& key) {
    engine::log("callback::string型を取得 %s %s", value.c_str(), key.c_str());
    stringValues_[key] = value;
    engine::log("string型を保存 %s", value.c_str());
}

void FireBaseBridge::gotIntValue(int value, const std::string& path, bool ok) {
    engine::log("callback::string型を取得 %d %s", value, path.c_str());
    if (IntCallback callback = takePending(intCallbackMap, path))
        callback(ok, value);
}

void FireBaseBridge::gotMapValue(const std::vector<std::string>& keys, const std::vector<int>& values,
                                 const std::string& path, bool ok) {
    engine::log("キーの長さは%d", static_cast<int>(keys.size()));
    // For a repeated key the later index wins: keys a, b, a with values 1, 2, 3 give a = 3 and b =
    // 2.
    std::map<std::string, int> map;
    // Java may send arrays of unequal length: only indexes present in both are read.
    for (std::size_t i = 0; i < std::min(keys.size(), values.size()); ++i)
        map[keys[i]] = values[i];
    if (MapCallback callback = takePending(mapCallbackMap, path))
        callback(ok, std::move(map));
}

void FireBaseBridge::finishedTransaction(const std::string& key, bool ok) {
    if (FinishedCallback callback = takePending(finishedCallbackMap, key))
        callback(ok);
}

void FireBaseBridge::gotURL(const std::string& url, const std::string& path, bool ok) {
    engine::log("callback::urlを取得 %s %s", url.c_str(), path.c_str());
    // The callback gets a pointer into url, so it must copy the text if it needs it after
    // returning.
    if (UrlCallback callback = takePending(urlCallbackMap, path))
        callback(ok, url.c_str());
}

void FireBaseBridge::gotFile(std::vector<uint8_t> bytes, const std::string& path, bool ok) {
    engine::log("DLは変換開始");
    engine::log("DLは変換終わり%d", static_cast<int>(bytes.size()));
    if (FileCallback callback = takePending(dlFileCallbackMap, path)) {
        engine::log("DLはコールバック一歩手前");
        callback(ok, std::move(bytes));
    }
    engine::log("DLはコールバック呼び終わり");
}

void FireBaseBridge::gotAlerts(const std::vector<std::string>& urls, const std::vector<std::string>& contents,
                               const std::vector<bool>& priorities) {
    engine::log("アラートロード終了");
    const std::size_t count = std::min({urls.size(), contents.size(), priorities.size()});
    engine::log("アラート%d個取得しました。", static_cast<int>(count));
    // Set before the loop, because addAlertInfos checks it after each entry. With three alerts the
    // first two calls return early and the third shuffles and may show. With none, the loop does
    // not run and nothing is shown.
    alertCount = count;
    for (std::size_t i = 0; i < count; ++i)
        addAlertInfos(contents[i], urls[i], priorities[i]);
}

void FireBaseBridge::addAlertInfos(const std::string& content, const std::string& url, bool priority) {
    alertObjects.push_back(HouseAlert{url, content, priority});
    if (alertObjects.size() != alertCount)
        return;
    engine::log("Alert格納終了");
    shuffleAlerts();
    if (_doCallback)
        showHouseAlert();
}

void FireBaseBridge::shuffleAlerts() {
    // Read before the list is moved into the call, since a moved-from vector no longer has a
    // dependable size.
    const std::size_t count = alertObjects.size();
    alertObjects = pickInPriorityOrder(std::move(alertObjects), count);
}

void FireBaseBridge::clickHouseAlertUrl(bool clicked) {
    if (clicked)
        clickedHouseAlert();
}

void FireBaseBridge::clickedHouseAlert() {
    if (!alertObjects.empty())
        NativeBridge::openUrl(alertObjects.front().url.c_str());
}

void FireBaseBridge::gotIcons(const std::vector<std::string>& urls,
                              const std::vector<std::vector<uint8_t>>& images,
                              const std::vector<bool>& priorities) {
    engine::log("アイコンロード終了");
    const std::size_t count = std::min({urls.size(), images.size(), priorities.size()});
    // Also set ahead of its loop: createSprite both compares with it and lowers it.
    iconCount = count;
    for (std::size_t i = 0; i < count; ++i)
        createSprite(images[i], images[i].size(), urls[i], priorities[i]);
}

void FireBaseBridge::createSprite(const std::vector<uint8_t>& bytes, std::size_t /*count*/,
                                  const std::string& url, bool priority) {
    engine::Texture2D* texture = engine::Texture2D::createWithImageData(bytes);
    engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) {
        // The icon is left out, and no longer awaited, so the others still complete the strip.
        engine::log("FireBaseBridge: the icon for %s is not an image; skipped", url.c_str());
        if (iconCount > 0)
            --iconCount;
    } else {
        icons_.push_back(HouseIcon{sprite, priority, url});
    }
    // Stands after both branches because a bad image can be the last one. For three icons whose
    // third is bad, two are stored and the count drops from 3 to 2, so the strip is completed in
    // that very call. If none is usable the count reaches 0 and nothing is placed.
    if (icons_.size() != iconCount || iconCount == 0)
        return;
    engine::log("IconSprite格納終了 %d", static_cast<int>(icons_.size()));
    if (iconBanner_)
        addIconOnBanner();
}

void FireBaseBridge::addIconOnBanner() {
    if (!iconBanner_)
        return;
    // A negative count becomes zero here; cast directly, it would turn into a huge unsigned
    // number.
    const std::size_t wanted = iconBannerCount_ > 0 ? static_cast<std::size_t>(iconBannerCount_) : 0;
    const std::size_t count = std::min(wanted, icons_.size());
    // The pick replaces icons_, so the list that getHouseIcons returns is shortened to the icons
    // of the strip as well.
    icons_ = pickInPriorityOrder(std::move(icons_), count);
    // This method can run more than once for the same strip, so the former icons go before new
    // ones are added.
    iconBanner_->removeAllChildren();
    if (count == 0)
        return;

    const float width = iconBannerSize_.width;
    const float height = iconBannerSize_.height;
    // Each icon takes 90% of the smaller of the strip's height and its share of the width, and the
    // rest is split into equal gaps, one more than there are icons. For 4 icons on 320 by 50 the
    // side is 45 and the gap (320 - 180) / 5 = 28, so the left edges lie at 28, 101, 174 and 247.
    // The return above keeps count from being zero in the division.
    const float side = std::min(height, width / static_cast<float>(count)) * 0.9f;
    const float gap = (width - static_cast<float>(count) * side) / static_cast<float>(count + 1);
    for (std::size_t i = 0; i < icons_.size(); ++i) {
        engine::Texture2D* texture = icons_[i].sprite->getTexture();
        // The stored sprite only supplies the texture; the item gets two sprites of its own.
        engine::Sprite* normal = engine::Sprite::createWithTexture(texture);
        engine::Sprite* pressed = engine::Sprite::createWithTexture(texture);
        // Copied for the tap handler, which can run long after icons_ has been reordered or
        // replaced.
        const std::string url = icons_[i].url;
        auto* item = engine::MenuItemSprite::create(
            normal, pressed, [url](engine::Ref*) { NativeBridge::openUrl(url.c_str()); });
        if (!item)
            continue;
        const float itemWidth = item->getContentSize().width;
        // Guards the division. The scale follows the width alone, so an image that is not square
        // keeps its proportions and its height may differ from side.
        if (itemWidth > 0)
            item->setScale(side / itemWidth);
        // Anchored at the middle of the left edge, so the x below is where the icon begins and the
        // y is the strip's centre line.
        item->setAnchorPoint(engine::Vec2(0, 0.5f));
        item->setPosition((side + gap) * static_cast<float>(i) + gap, height / 2);
        engine::Menu* menu = engine::Menu::createWithItem(item);
        // With the menu at the strip's origin, the item's position is measured in the strip's own
        // coordinates.
        menu->setPosition(0, 0);
        iconBanner_->addChild(menu);
    }
}

// ---- Native callbacks: Java may call them on any thread. Each copies what Java handed over
// while the Java arguments are valid; the answer runs at once on the main thread and is posted
// there from any other thread.

namespace {

void postAnswer(std::function<void(FireBaseBridge&)> answer) {
    engine::Director::getInstance()->getScheduler()->runOnMainThread([answer = std::move(answer)] {
        // Looked up when the answer runs, not when it is posted. Answers that come before the
        // first getInstance are dropped, as this does not create the bridge.
        if (manager)
            answer(*manager);
    });
}

}  // namespace

// The C linkage keeps the exported name free of C++ mangling, so that the Java runtime can find
// the function by name.
#define FIREBASE_CALLBACK(method) extern "C" JNIEXPORT void JNICALL ESCAPE_JNI_EXPORT(FireBaseBridge, method)

FIREBASE_CALLBACK(gotConnected)(JNIEnv*, jclass, jboolean connected) {
    postAnswer(
        [connected = connected != JNI_FALSE](FireBaseBridge& bridge) { bridge.gotConnected(connected); });
}

FIREBASE_CALLBACK(gotStringValue)(JNIEnv* env, jclass, jstring value, jstring key) {
    // The conversions stand in the capture list because a JNIEnv may be used only on its own
    // thread, while the body may run on another.
    postAnswer([value = JniHelper::toString(env, value), key = JniHelper::toString(env, key)](
                   FireBaseBridge& bridge) { bridge.gotStringValue(value, key); });
}

FIREBASE_CALLBACK(gotIntValue)(JNIEnv* env, jclass, jint value, jstring path, jboolean ok) {
    postAnswer([value = static_cast<int>(value), path = JniHelper::toString(env, path),
                ok = ok != JNI_FALSE](FireBaseBridge& bridge) { bridge.gotIntValue(value, path, ok); });
}

FIREBASE_CALLBACK(gotMapValue)
(JNIEnv* env, jclass, jobjectArray keys, jintArray values, jstring path, jboolean ok) {
    postAnswer([keys = JniHelper::toStringVector(env, keys), values = JniHelper::toIntVector(env, values),
                path = JniHelper::toString(env, path), ok = ok != JNI_FALSE](FireBaseBridge& bridge) {
        bridge.gotMapValue(keys, values, path, ok);
    });
}

FIREBASE_CALLBACK(finishedUpdateChildren)(JNIEnv* env, jclass, jstring key, jboolean ok) {
    // Ends in the same table as finishedTransaction below, so a key can be answered through either
    // entry, and the first answer takes the callback.
    postAnswer([key = JniHelper::toString(env, key), ok = ok != JNI_FALSE](FireBaseBridge& bridge) {
        bridge.finishedTransaction(key, ok);
    });
}

FIREBASE_CALLBACK(finishedTransaction)(JNIEnv* env, jclass, jstring key, jboolean ok) {
    postAnswer([key = JniHelper::toString(env, key), ok = ok != JNI_FALSE](FireBaseBridge& bridge) {
        bridge.finishedTransaction(key, ok);
    });
}

FIREBASE_CALLBACK(gotURL)(JNIEnv* env, jclass, jstring url, jstring path, jboolean ok) {
    postAnswer([url = JniHelper::toString(env, url), path = JniHelper::toString(env, path),
                ok = ok != JNI_FALSE](FireBaseBridge& bridge) { bridge.gotURL(url, path, ok); });
}

FIREBASE_CALLBACK(gotFile)(JNIEnv* env, jclass, jbyteArray data, jstring path, jboolean ok) {
    // The lambda is mutable so that the file's bytes can be moved on to the callback; as a const
    // capture they would be copied.
    postAnswer([bytes = JniHelper::toByteVector(env, data), path = JniHelper::toString(env, path),
                ok = ok != JNI_FALSE](FireBaseBridge& bridge) mutable {
        bridge.gotFile(std::move(bytes), path, ok);
    });
}

FIREBASE_CALLBACK(gotAlerts)
(JNIEnv* env, jclass, jobjectArray urls, jobjectArray contents, jbooleanArray priorities) {
    // The three arrays belong together by index; gotAlerts cuts them to the shortest.
    postAnswer([urls = JniHelper::toStringVector(env, urls),
                contents = JniHelper::toStringVector(env, contents),
                priorities = JniHelper::toBoolVector(env, priorities)](FireBaseBridge& bridge) {
        bridge.gotAlerts(urls, contents, priorities);
    });
}

FIREBASE_CALLBACK(clickHouseAlertUrl)(JNIEnv*, jclass, jboolean clicked) {
    postAnswer(
        [clicked = clicked != JNI_FALSE](FireBaseBridge& bridge) { bridge.clickHouseAlertUrl(clicked); });
}

FIREBASE_CALLBACK(gotIcons)
(JNIEnv* env, jclass, jobjectArray urls, jobjectArray images, jbooleanArray priorities) {
    // Every image is copied into its own byte vector here, but decoded only in createSprite, which
    // then runs on the main thread.
    postAnswer([urls = JniHelper::toStringVector(env, urls),
                images = JniHelper::toByteArrayVector(env, images),
                priorities = JniHelper::toBoolVector(env, priorities)](FireBaseBridge& bridge) {
        bridge.gotIcons(urls, images, priorities);
    });
}
