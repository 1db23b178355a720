// The rewarded video of the app's Java side: static calls to its AdmobRewardBridge class, and
// the two callbacks Java makes back, handed to one listener. A missing Java method is skipped
// silently.
#pragma once

#include "AdmobRewardBridgeDelegate.h"

class AdmobRewardBridge {
public:
    static constexpr const char* kRewardUnitKey = "RewardUnitAdmob";

    static void setDelegate(AdmobRewardBridgeDelegate* delegate);
    // Preloads a video with the unit id setting.
    static void loadingAdmobReward();
    // False when the Java method is missing.
    static bool isReady();
    static void show();

    // From Java, on its own thread.
    static void didStart();
    // From Java, on its own thread; then asks Java for the next video.
    static void didClose(bool rewarded);
};
