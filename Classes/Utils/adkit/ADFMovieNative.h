// Stand-in for the native movie ad kit's native interface: it records every request as one text
// line ("name|argument|...") for the tests and the player's log, keeps one delegate per app id,
// and lets a test fire the kit's callbacks as its glue would.
#pragma once

#include <string>
#include <vector>

#include "adkit/ADFMovieNativeDelegate.h"
#include "adkit/KitRegistry.h"

namespace Adfurikun {

class ADFMovieNative {
public:
    static void initializeWithAppID(const char* appId, int first, int second, int third, int fourth,
                                    int fifth);
    static ADFMovieNativeDelegate* getDelegate(const char* appId);
    static void setDelegate(const char* appId, ADFMovieNativeDelegate* delegate);
    static void load(const char* appId);
    static void setFrame(const char* appId, int x, int y, int width, int height);
    static void showVideo(const char* appId);
    static void playVideo(const char* appId);
    static void hideVideo(const char* appId);

    // Tests: the requests since the last drain, oldest first; forgetting every delegate.
    static std::vector<std::string> drainRequests();
    static void resetForTesting();

    // Tests: the kit's callbacks to the delegate of an app id (nothing when none is set).
    static void fireLoadFinish(const char* appId);
    static void fireLoadError(const char* appId, int errorCode);
    static void firePlayStart(const char* appId);
    static void firePlayFinish(const char* appId, bool isVideo);
    static void firePlayFail(const char* appId, int errorCode);

private:
    static KitRegistry<ADFMovieNativeDelegate>& registry();
};

}  // namespace Adfurikun
