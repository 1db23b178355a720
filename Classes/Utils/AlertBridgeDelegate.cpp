/*
 * Detaches a dialog listener from the bridge on destruction and ignores answers unless a subclass
 * overrides alertDismissed.
 */
#include "AlertBridgeDelegate.h"

#include "AlertBridge.h"
#include "engine/base/Log.h"

namespace native_plugin {

AlertBridgeDelegate::~AlertBridgeDelegate() {
    engine::log("アラートを解放します");
    AlertBridge::forgetDelegate(this);
}

void AlertBridgeDelegate::alertDismissed(int /*tag*/, int /*buttonIndex*/) {}

}  // namespace native_plugin
