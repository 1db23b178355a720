// Hears the rewarded video that the app's Java side plays.
#pragma once

class AdmobRewardBridgeDelegate {
public:
    virtual void didStart() {}
    virtual void didClose(bool /*rewarded*/) {}
};
