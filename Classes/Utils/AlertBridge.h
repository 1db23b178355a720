// Asks the app's Java side to show the phone's own dialog (a title, a message, up to three
// buttons) and hands the answer to the one current listener on the engine's main thread.
#pragma once

#include "AlertBridgeDelegate.h"

namespace native_plugin {

class AlertBridge {
public:
    // The further button titles are ended by a null pointer; at most two are read.
    static void showAlert(AlertBridgeDelegate* delegate, int tag, const char* title, const char* message,
                          const char* button1, ...);

    // Java reported that the dialog closed: the current listener hears it at once when Java calls
    // on the main thread, else in a later frame there.
    static void alertClosed(int tag, int buttonIndex);

    // Forgets the listener when it is the current one (its destructor calls this).
    static void forgetDelegate(const AlertBridgeDelegate* delegate);

private:
    static void deliverToCurrentDelegate(int tag, int buttonIndex);
};

}  // namespace native_plugin
