// Hears whether the player earned the reward when the rewarded video closes.
#pragma once

class RewardMovieManagerDelegate {
public:
    virtual void didCloseRewardMovie(bool rewarded) = 0;
};
