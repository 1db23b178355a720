#include "adkit/ADFMovieReward.h"

namespace Adfurikun {

void ADFMovieReward::initializeWithAppID(const char* /*appId*/) {}

bool ADFMovieReward::isPrepared(const char* /*appId*/) {
    return false;
}

void ADFMovieReward::setDelegate(const char* /*appId*/, ADFMovieRewardDelegate* /*delegate*/) {}

void ADFMovieReward::play(const char* /*appId*/) {}

std::vector<std::string> ADFMovieReward::drainRequests() {
    return {};
}

void ADFMovieReward::resetForTesting() {}

void ADFMovieReward::setPreparedForTesting(const char* /*appId*/, bool /*prepared*/) {}

void ADFMovieReward::firePrepareSuccess(const char* /*appId*/) {}

void ADFMovieReward::fireStartPlaying(const char* /*appId*/, const char* /*adnetworkKey*/) {}

void ADFMovieReward::fireFinishedPlaying(const char* /*appId*/) {}

void ADFMovieReward::fireFailedPlaying(const char* /*appId*/) {}

void ADFMovieReward::fireAdClose(const char* /*appId*/) {}

}  // namespace Adfurikun
