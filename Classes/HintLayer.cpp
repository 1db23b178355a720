/*
 * Fills the inherited alert with the hint currently chosen in DataManager, then reports two
 * analytics events for it, one with the hint's flag and one total per game title. Text set later
 * through setHintText lays the alert out again.
 */
#include "HintLayer.h"

#include <cstdio>

#include "DataManager.h"
#include "EscapeDataManager.h"
#include "FireBaseBridge.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"

HintLayer* HintLayer::create(Callback callback) {
    return engine::createAutoreleasedWith<HintLayer>(
        [&](HintLayer& hint) { return hint.init(std::move(callback)); });
}

HintLayer::~HintLayer() {
    engine::log("Hintレイヤーを解放する。");
}

bool HintLayer::init() {
    return init(Callback());
}

bool HintLayer::init(Callback callback) {
    DataManager* data = DataManager::sharedManager();
    const int index = data->getTemporaryHintIndex();
    if (!CustomAlert::init(data->getHintTitle(index), data->getHintMessage(index), {"CLOSE"},
                           std::move(callback)))
        return false;
    const std::string title = EscapeDataManager::getInstance()->getPlayTitleName();
    char name[128];
    // The buffer takes 127 characters and the terminator; snprintf cuts a longer title short.
    std::snprintf(name, sizeof name, "HintMovie_%d_%s", data->getFlagIDForHint(), title.c_str());
    FireBaseBridge::getInstance()->analyticsWithName(name);
    std::snprintf(name, sizeof name, "HintMovie_Total_%s", title.c_str());
    FireBaseBridge::getInstance()->analyticsWithName(name);
    return true;
}

void HintLayer::setHintText(std::string text) {
    engine::Label* message = messageLabel_;
    if (!message)
        return;
    message->setString(text);
    engine::log("ヒントラベルのサイズは%f", message->getContentSize().height);
    // The label's height follows its text, so the layout must come after setString.
    arrange();
}
