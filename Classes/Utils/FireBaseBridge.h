// The library's one door to the app's Firebase driver on the Java side: analytics events,
// database reads and transactional updates, storage addresses and downloads, and the dormant
// cross-promotion alert and icon strip. Requests are static Java calls; each answer comes back
// as a native callback (posted to the engine's main thread when Java calls from another one) and
// reaches the one callback kept for its path or key, once.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "HouseAlert.h"
#include "HouseIcon.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {
class Sprite;
}

class FireBaseBridge {
public:
    // Settings key of the storage bucket ("gs://" and the bucket's host name) handed to setUp.
    static constexpr const char* kStorageBucketKey = "CloudStorageBucket";

    using IntCallback = std::function<void(bool ok, int value)>;
    using MapCallback = std::function<void(bool ok, std::map<std::string, int> values)>;
    using FinishedCallback = std::function<void(bool ok)>;
    using UrlCallback = std::function<void(bool ok, const char* url)>;
    using FileCallback = std::function<void(bool ok, std::vector<uint8_t> bytes)>;

    static FireBaseBridge* getInstance();
    // The bridge lives as long as the process: tests that share one start from a fresh bridge,
    // with no alerts, icons or pending callbacks of an earlier test.
    void resetForTesting();

    void setUp();
    void checkConnected();
    bool getIsConnected();
    void analyticsWithName(const char* name);
    void analyticsWithParameters(const char* name, const std::vector<std::string>& keys,
                                 const std::vector<std::string>& values);
    void loadingBoolKey(const char* key);
    bool getBoolKey(const char* key);
    void loadingStringValue(const char* key);
    std::string getStringValue(const char* key);
    // loadingIntValue, getURL and downloadFile answer whether the request reached Java; when it
    // did not, the callback is not kept and never called.
    bool loadingIntValue(const char* path, IntCallback callback);
    void loadingMap(const char* path, MapCallback callback);
    void transactionPost(const char* path, const std::vector<std::string>& keys,
                         const std::vector<std::string>& values, FinishedCallback callback);
    bool getURL(const char* path, UrlCallback callback);
    bool downloadFile(const char* path, FileCallback callback);
    void removeAllObserver(const char* path);

    void loadingAlertHouseAd(bool showWhenLoaded);
    void showHouseAlert();
    void cancelShowAlertHouseAd();
    int getShowCount() const { return showCount_; }
    void loadingHouseIcons();
    engine::Sprite* getIconBanner(engine::Size size, int count);
    void deleteIconBanner();
    const std::vector<HouseIcon>& getHouseIcons() const { return icons_; }

    // Answers from Java, run on the main thread (the exported callbacks bring them there).
    void gotConnected(bool connected);
    void gotStringValue(const std::string& value, const std::string& key);
    void gotIntValue(int value, const std::string& path, bool ok);
    void gotMapValue(const std::vector<std::string>& keys, const std::vector<int>& values,
                     const std::string& path, bool ok);
    void finishedTransaction(const std::string& key, bool ok);
    void gotURL(const std::string& url, const std::string& path, bool ok);
    void gotFile(std::vector<uint8_t> bytes, const std::string& path, bool ok);
    void gotAlerts(const std::vector<std::string>& urls, const std::vector<std::string>& contents,
                   const std::vector<bool>& priorities);
    void clickHouseAlertUrl(bool clicked);
    void gotIcons(const std::vector<std::string>& urls, const std::vector<std::vector<uint8_t>>& images,
                  const std::vector<bool>& priorities);

private:
    FireBaseBridge() = default;
    void initialize() {}

    void addAlertInfos(const std::string& content, const std::string& url, bool priority);
    void shuffleAlerts();
    void clickedHouseAlert();
    void createSprite(const std::vector<uint8_t>& bytes, std::size_t count, const std::string& url,
                      bool priority);
    void addIconOnBanner();

    std::map<std::string, bool> boolValues_;
    std::map<std::string, std::string> stringValues_;
    int showCount_ = 0;
    bool cancelShowAlert_ = false;
    std::vector<HouseAlert> houseAlerts_;
    std::vector<HouseIcon> icons_;
    // Kept alive here: the strip may leave its parent while the icons still arrive.
    engine::RefPtr<engine::Sprite> iconBanner_;
    engine::Size iconBannerSize_;
    int iconBannerCount_ = 0;
};
