#include "adkit/ADFMovieNative.h"

#include "engine/base/Log.h"

namespace Adfurikun {

namespace {

std::string text(const char* value) {
    return value ? value : "null";
}

}  // namespace

std::mutex& ADFMovieNative::mutex() {
    static std::mutex instance;
    return instance;
}

std::vector<std::string>& ADFMovieNative::requests() {
    static std::vector<std::string> instance;
    return instance;
}

std::map<std::string, ADFMovieNativeDelegate*>& ADFMovieNative::delegates() {
    static std::map<std::string, ADFMovieNativeDelegate*> instance;
    return instance;
}

void ADFMovieNative::record(const std::string& line) {
    engine::log("ad kit: %s", line.c_str());
    std::lock_guard lock(mutex());
    requests().push_back(line);
}

void ADFMovieNative::initializeWithAppID(const char* appId, int first, int second, int third, int fourth,
                                         int fifth) {
    record("initializeWithAppID|" + text(appId) + "|" + std::to_string(first) + "|" + std::to_string(second) +
           "|" + std::to_string(third) + "|" + std::to_string(fourth) + "|" + std::to_string(fifth));
}

ADFMovieNativeDelegate* ADFMovieNative::getDelegate(const char* appId) {
    record("getDelegate|" + text(appId));
    return findDelegate(appId);
}

void ADFMovieNative::setDelegate(const char* appId, ADFMovieNativeDelegate* delegate) {
    record("setDelegate|" + text(appId));
    std::lock_guard lock(mutex());
    delegates()[text(appId)] = delegate;
}

void ADFMovieNative::load(const char* appId) {
    record("load|" + text(appId));
}

void ADFMovieNative::setFrame(const char* appId, int x, int y, int width, int height) {
    record("setFrame|" + text(appId) + "|" + std::to_string(x) + "|" + std::to_string(y) + "|" +
           std::to_string(width) + "|" + std::to_string(height));
}

void ADFMovieNative::showVideo(const char* appId) {
    record("showVideo|" + text(appId));
}

void ADFMovieNative::playVideo(const char* appId) {
    record("playVideo|" + text(appId));
}

void ADFMovieNative::hideVideo(const char* appId) {
    record("hideVideo|" + text(appId));
}

std::vector<std::string> ADFMovieNative::drainRequests() {
    std::lock_guard lock(mutex());
    std::vector<std::string> drained;
    drained.swap(requests());
    return drained;
}

void ADFMovieNative::resetForTesting() {
    std::lock_guard lock(mutex());
    requests().clear();
    delegates().clear();
}

ADFMovieNativeDelegate* ADFMovieNative::findDelegate(const char* appId) {
    std::lock_guard lock(mutex());
    const auto found = delegates().find(text(appId));
    return found == delegates().end() ? nullptr : found->second;
}

void ADFMovieNative::fireLoadFinish(const char* appId) {
    if (ADFMovieNativeDelegate* delegate = findDelegate(appId))
        delegate->onNativeMovieAdViewLoadFinish(appId);
}

void ADFMovieNative::fireLoadError(const char* appId, int errorCode) {
    if (ADFMovieNativeDelegate* delegate = findDelegate(appId))
        delegate->onNativeMovieAdViewLoadError(appId, errorCode);
}

void ADFMovieNative::firePlayStart(const char* appId) {
    if (ADFMovieNativeDelegate* delegate = findDelegate(appId))
        delegate->onNativeMovieAdViewPlayStart(appId);
}

void ADFMovieNative::firePlayFinish(const char* appId, bool isVideo) {
    if (ADFMovieNativeDelegate* delegate = findDelegate(appId))
        delegate->onNativeMovieAdViewPlayFinish(appId, isVideo);
}

void ADFMovieNative::firePlayFail(const char* appId, int errorCode) {
    if (ADFMovieNativeDelegate* delegate = findDelegate(appId))
        delegate->onNativeMovieAdViewPlayFail(appId, errorCode);
}

}  // namespace Adfurikun
