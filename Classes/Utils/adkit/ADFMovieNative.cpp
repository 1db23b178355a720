/*
 * Turns each request of the game into a line of text in one shared registry and passes fired
 * callbacks to the delegate stored for the app id. Requests start no loading or playback here, so
 * load leads to no callback until a fire method is called. The fire methods look the delegate up
 * directly and leave no request line.
 */
#include "adkit/ADFMovieNative.h"

namespace Adfurikun {

namespace {

// Uses the registry's own conversion, so a null app id reads "null" in the lines and is the same
// key in the delegate table.
std::string text(const char* value) {
    return KitRegistry<ADFMovieNativeDelegate>::text(value);
}

}  // namespace

KitRegistry<ADFMovieNativeDelegate>& ADFMovieNative::registry() {
    // Created on first use and shared by all the static methods; C++ makes this initialisation
    // happen once even when threads race to it.
    static KitRegistry<ADFMovieNativeDelegate> instance("ad kit");
    return instance;
}

void ADFMovieNative::initializeWithAppID(const char* appId, int first, int second, int third, int fourth,
                                         int fifth) {
    registry().record("initializeWithAppID|" + text(appId) + "|" + std::to_string(first) + "|" +
                      std::to_string(second) + "|" + std::to_string(third) + "|" + std::to_string(fourth) +
                      "|" + std::to_string(fifth));
}

ADFMovieNativeDelegate* ADFMovieNative::getDelegate(const char* appId) {
    registry().record("getDelegate|" + text(appId));
    return registry().findDelegate(appId);
}

// The registry stores the bare pointer and does not own it, so the delegate must outlive its entry
// or be replaced first. A later call for the same app id replaces the earlier delegate; a null one
// silences the callbacks.
void ADFMovieNative::setDelegate(const char* appId, ADFMovieNativeDelegate* delegate) {
    registry().record("setDelegate|" + text(appId));
    registry().setDelegate(appId, delegate);
}

void ADFMovieNative::load(const char* appId) {
    registry().record("load|" + text(appId));
}

void ADFMovieNative::setFrame(const char* appId, int x, int y, int width, int height) {
    // Position first, then size: "setFrame|id|0|10|320|180" is a 320 by 180 frame at (0, 10).
    registry().record("setFrame|" + text(appId) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
                      std::to_string(width) + "|" + std::to_string(height));
}

void ADFMovieNative::showVideo(const char* appId) {
    registry().record("showVideo|" + text(appId));
}

void ADFMovieNative::playVideo(const char* appId) {
    registry().record("playVideo|" + text(appId));
}

void ADFMovieNative::hideVideo(const char* appId) {
    registry().record("hideVideo|" + text(appId));
}

std::vector<std::string> ADFMovieNative::drainRequests() {
    return registry().drain();
}

void ADFMovieNative::resetForTesting() {
    registry().reset();
}

void ADFMovieNative::fireLoadFinish(const char* appId) {
    // The registry's lock is released before the delegate is called, so a callback may make new
    // requests without blocking on it.
    if (ADFMovieNativeDelegate* delegate = registry().findDelegate(appId))
        delegate->onNativeMovieAdViewLoadFinish(appId);
}

void ADFMovieNative::fireLoadError(const char* appId, int errorCode) {
    if (ADFMovieNativeDelegate* delegate = registry().findDelegate(appId))
        delegate->onNativeMovieAdViewLoadError(appId, errorCode);
}

void ADFMovieNative::firePlayStart(const char* appId) {
    if (ADFMovieNativeDelegate* delegate = registry().findDelegate(appId))
        delegate->onNativeMovieAdViewPlayStart(appId);
}

void ADFMovieNative::firePlayFinish(const char* appId, bool isVideo) {
    if (ADFMovieNativeDelegate* delegate = registry().findDelegate(appId))
        delegate->onNativeMovieAdViewPlayFinish(appId, isVideo);
}

void ADFMovieNative::firePlayFail(const char* appId, int errorCode) {
    if (ADFMovieNativeDelegate* delegate = registry().findDelegate(appId))
        delegate->onNativeMovieAdViewPlayFail(appId, errorCode);
}

}  // namespace Adfurikun
