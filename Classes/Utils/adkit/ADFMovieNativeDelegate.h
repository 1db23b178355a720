// The native movie ad kit's listener interface, as the game's native-ad manager implements it.
// Our own stand-in: the kit itself is not part of this build.
#pragma once

namespace Adfurikun {

class ADFMovieNativeDelegate {
public:
    virtual ~ADFMovieNativeDelegate() = default;
    virtual void onNativeMovieAdViewLoadFinish(const char* appId) = 0;
    virtual void onNativeMovieAdViewLoadError(const char* appId, int errorCode) = 0;
    virtual void onNativeMovieAdViewPlayStart(const char* appId) = 0;
    virtual void onNativeMovieAdViewPlayFinish(const char* appId, bool isVideo) = 0;
    virtual void onNativeMovieAdViewPlayFail(const char* appId, int errorCode) = 0;
};

}  // namespace Adfurikun
