#include "AdmobRewardBridge.h"

namespace {

AdmobRewardBridgeDelegate* listener = nullptr;

}  // namespace

void AdmobRewardBridge::setDelegate(AdmobRewardBridgeDelegate* delegate) {
    listener = delegate;
}

void AdmobRewardBridge::loadingAdmobReward() {}

bool AdmobRewardBridge::isReady() {
    return false;
}

void AdmobRewardBridge::show() {}

void AdmobRewardBridge::didStart() {
    if (listener)
        listener->didStart();
}

void AdmobRewardBridge::didClose(bool rewarded) {
    if (listener)
        listener->didClose(rewarded);
    loadingAdmobReward();
}
