// Stand-in for the rewarded movie kit's native interface: it records every request as one text
// line ("name|argument|...") for the tests and the player's log, keeps one delegate per app id,
// answers the readiness a test sets, and lets a test fire the kit's callbacks as its glue would.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "adkit/ADFMovieRewardDelegate.h"
#include "adkit/KitRegistry.h"

namespace Adfurikun {

class ADFMovieReward {
public:
    static void initializeWithAppID(const char* appId);
    static bool isPrepared(const char* appId);
    static void setDelegate(const char* appId, ADFMovieRewardDelegate* delegate);
    static void play(const char* appId);

    // Tests: the requests since the last drain, oldest first; forgetting delegates and answers.
    static std::vector<std::string> drainRequests();
    static void resetForTesting();
    static void setPreparedForTesting(const char* appId, bool prepared);

    // Tests: the kit's callbacks to the delegate of an app id (nothing when none is set).
    static void firePrepareSuccess(const char* appId);
    static void fireStartPlaying(const char* appId, const char* adnetworkKey);
    static void fireFinishedPlaying(const char* appId);
    static void fireFailedPlaying(const char* appId);
    static void fireAdClose(const char* appId);

private:
    static KitRegistry<ADFMovieRewardDelegate>& registry();
    static std::mutex& preparedMutex();
    static std::map<std::string, bool>& prepared();
};

}  // namespace Adfurikun
