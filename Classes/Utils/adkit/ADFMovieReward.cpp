/*
 * Records the rewarded video's requests in a shared registry, answers readiness from a separate
 * table and forwards fired callbacks to the app id's delegate. The table changes only through
 * setPreparedForTesting and resetForTesting; neither initialising nor playing touches it.
 * Callbacks do not follow from one another: a finished video is closed for the delegate only when
 * fireAdClose is called too.
 */
#include "adkit/ADFMovieReward.h"

namespace Adfurikun {

namespace {

std::string text(const char* value) {
    return KitRegistry<ADFMovieRewardDelegate>::text(value);
}

}  // namespace

KitRegistry<ADFMovieRewardDelegate>& ADFMovieReward::registry() {
    static KitRegistry<ADFMovieRewardDelegate> instance("reward kit");
    return instance;
}

// Guards the readiness table alone; the registry has its own lock. No method here holds both at
// once, so the two cannot deadlock.
std::mutex& ADFMovieReward::preparedMutex() {
    static std::mutex instance;
    return instance;
}

std::map<std::string, bool>& ADFMovieReward::prepared() {
    static std::map<std::string, bool> instance;
    return instance;
}

void ADFMovieReward::initializeWithAppID(const char* appId) {
    registry().record("initializeWithAppID|" + text(appId));
}

bool ADFMovieReward::isPrepared(const char* appId) {
    // The question itself is logged as a request, so polling for readiness adds a line per call to
    // the next drain.
    registry().record("isPrepared|" + text(appId));
    std::lock_guard lock(preparedMutex());
    // find leaves the table unchanged for an unknown app id, which counts as not ready.
    const auto found = prepared().find(text(appId));
    return found != prepared().end() && found->second;
}

void ADFMovieReward::setDelegate(const char* appId, ADFMovieRewardDelegate* delegate) {
    registry().record("setDelegate|" + text(appId));
    registry().setDelegate(appId, delegate);
}

void ADFMovieReward::play(const char* appId) {
    registry().record("play|" + text(appId));
}

std::vector<std::string> ADFMovieReward::drainRequests() {
    return registry().drain();
}

void ADFMovieReward::resetForTesting() {
    // Requests and delegates go first, readiness after, under separate locks; another thread may
    // see the state in between.
    registry().reset();
    std::lock_guard lock(preparedMutex());
    prepared().clear();
}

void ADFMovieReward::setPreparedForTesting(const char* appId, bool isPrepared) {
    std::lock_guard lock(preparedMutex());
    prepared()[text(appId)] = isPrepared;
}

void ADFMovieReward::firePrepareSuccess(const char* appId) {
    if (ADFMovieRewardDelegate* delegate = registry().findDelegate(appId))
        delegate->prepareSuccess(appId);
}

void ADFMovieReward::fireStartPlaying(const char* appId, const char* adnetworkKey) {
    if (ADFMovieRewardDelegate* delegate = registry().findDelegate(appId))
        delegate->startPlaying(appId, adnetworkKey);
}

void ADFMovieReward::fireFinishedPlaying(const char* appId) {
    if (ADFMovieRewardDelegate* delegate = registry().findDelegate(appId))
        delegate->finishedPlaying(appId);
}

void ADFMovieReward::fireFailedPlaying(const char* appId) {
    if (ADFMovieRewardDelegate* delegate = registry().findDelegate(appId))
        delegate->failedPlaying(appId);
}

void ADFMovieReward::fireAdClose(const char* appId) {
    if (ADFMovieRewardDelegate* delegate = registry().findDelegate(appId))
        delegate->adClose(appId);
}

}  // namespace Adfurikun
