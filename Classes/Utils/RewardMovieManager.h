// The rewarded video behind one door: it prepares the Java side's video at launch, answers
// whether either network has one ready, plays the one that is (the Java side first), freezes
// the game and blocks touches while it runs, and on close tells the stored completion, else
// the listener, whether the reward was earned, always on the main thread.
#pragma once

#include <functional>
#include <string>

#include "AdmobRewardBridgeDelegate.h"
#include "RewardMovieManagerDelegate.h"
#include "adkit/ADFMovieRewardDelegate.h"

class RewardMovieManager : public Adfurikun::ADFMovieRewardDelegate, public AdmobRewardBridgeDelegate {
public:
    static constexpr const char* kRewardMovieAppIdKey = "RewardMovieAppID";
    static constexpr const char* kTouchLayerName = "swallowtouchlayer";

    static RewardMovieManager* manager;
    static RewardMovieManager* sharedManager();

    ~RewardMovieManager() override = default;

    // The movie kit's callbacks, on its glue's thread.
    void prepareSuccess(const char* appId) override;
    void startPlaying(const char* appId, const char* adnetworkKey) override;
    void finishedPlaying(const char* appId) override;
    void failedPlaying(const char* appId) override;
    void adClose(const char* appId) override;

    virtual RewardMovieManagerDelegate* getDelegate() const;
    virtual void setDelegate(RewardMovieManagerDelegate* delegate);
    // The Java side's callbacks, on its thread.
    void didStart() override;
    void didClose(bool rewarded) override;

    // Once at launch.
    void loading();
    bool isPrepared();
    void play();
    // The completion replaces an earlier one and is used for one close only.
    void play(const std::function<void(bool)>& completion);

    void addTouchLayer();
    void removeTouchLayer();

private:
    RewardMovieManager() = default;

    static std::string rewardMovieAppId();
    // Main thread: the game frozen once a video runs, the touches given back while no video has
    // started, and the one answer of a close to the completion, else the listener, else a log line.
    void videoStarted();
    void videoNotStartedYet();
    void deliver(bool rewarded, const char* noListenerLine);

    RewardMovieManagerDelegate* delegate_ = nullptr;
    bool rewarded_ = false;
    std::function<void(bool)> completion_;
};
