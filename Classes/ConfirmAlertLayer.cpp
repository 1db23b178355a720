/*
 * Chooses the buttons for a notice and leaves the rest to CustomAlert::init.
 */
#include "ConfirmAlertLayer.h"

#include <vector>

#include "engine/base/Log.h"

ConfirmAlertLayer* ConfirmAlertLayer::create(ConfirmAlertType type, std::string message, Callback callback) {
    // The lambda holds the arguments by reference and moves them on, so it has to run before
    // create returns, and no more than once.
    return engine::createAutoreleasedWith<ConfirmAlertLayer>([&](ConfirmAlertLayer& notice) {
        return notice.init(type, std::move(message), std::move(callback));
    });
}

ConfirmAlertLayer::~ConfirmAlertLayer() {
    engine::log("Customレイヤーを解放する。");
}

bool ConfirmAlertLayer::init(ConfirmAlertType type, std::string message, Callback callback) {
    std::vector<std::string> buttons = {"CLOSE"};
    if (type != ConfirmAlertTypeClose)
        buttons.push_back("OK");
    return CustomAlert::init("INFORMATION", std::move(message), std::move(buttons), std::move(callback));
}
