// Listener of the phone's own dialog shown through AlertBridge: a class that asks such a
// question derives from it and overrides alertDismissed.
#pragma once

namespace native_plugin {

class AlertBridgeDelegate {
public:
    AlertBridgeDelegate() = default;
    // Not virtual, as the listeners are deleted through their own classes. The bridge forgets a
    // listener that goes away, so a late answer never reaches a freed object.
    ~AlertBridgeDelegate();

    virtual void alertDismissed(int tag, int buttonIndex);
};

}  // namespace native_plugin
