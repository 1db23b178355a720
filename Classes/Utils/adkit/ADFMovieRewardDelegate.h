// The rewarded movie kit's listener interface, as the game's reward manager implements it.
// Our own stand-in: the kit itself is not part of this build.
#pragma once

namespace Adfurikun {

class ADFMovieRewardDelegate {
public:
    virtual ~ADFMovieRewardDelegate() = default;
    virtual void prepareSuccess(const char* appId) = 0;
    virtual void startPlaying(const char* appId, const char* adnetworkKey) = 0;
    virtual void finishedPlaying(const char* appId) = 0;
    virtual void failedPlaying(const char* appId) = 0;
    virtual void adClose(const char* appId) = 0;
};

}  // namespace Adfurikun
