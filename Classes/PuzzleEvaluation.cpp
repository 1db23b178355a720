#include "PuzzleEvaluation.h"

#include <cstdio>
#include <utility>

#include "ActionKey.h"
#include "Common.h"
#include "CountUpLabel.h"
#include "DataManager.h"
#include "DragSprite.h"
#include "OrderSprite.h"
#include "RotateSprite.h"
#include "SliderSprite.h"
#include "SwitchSprite.h"
#include "engine/base/Log.h"
#include "engine/scene/LayerColor.h"

using engine::RefPtr;
using engine::Value;
using engine::valueAt;
using engine::ValueMap;

namespace {

DataManager* data() {
    return DataManager::sharedManager();
}

bool flagSet(int flagID) {
    return data()->getEnableFlagWithFlagID(flagID);
}

std::string format(const char* pattern, int value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A solved code counts only while every flag its answer needs is set.
bool flagConditionHolds(const ValueMap& answer) {
    return !answer.contains("needFlagIDs") ||
           data()->getEnableFlagWithFlagIDs(valueAt(answer, "needFlagIDs").asValueVector());
}

// The passcode made afresh from the pieces' states, in list order.
template <class Piece, class State>
void joinPasscode(const std::vector<Piece*>& pieces, State state) {
    data()->resetPasscode();
    for (Piece* piece : pieces)
        data()->appendPasscode(state(piece));
}

}  // namespace

PuzzleEvaluation::PuzzleEvaluation(MainSprite& view) : view_(view) {}

bool PuzzleEvaluation::manage(const std::string& key, const Callback& next) {
    if (Common::hasPrefix(key, "input"))
        manageInput(key, next);
    else if (Common::hasPrefix(key, "rotate"))
        manageRotate(key, next);
    else if (Common::hasPrefix(key, "label"))
        manageLabel(key, next);
    else if (Common::hasPrefix(key, "switch"))
        manageSwitch(key, next);
    else if (Common::hasPrefix(key, "order"))
        manageOrder(key, next);
    else if (Common::hasPrefix(key, "drag"))
        manageDrag(key, next);
    else if (Common::hasPrefix(key, "slider"))
        manageSlider(key, next);
    else
        return false;
    return true;
}

void PuzzleEvaluation::manageInput(const std::string& key, Callback next) {
    const std::string character = key.substr(key.size() - 1);
    const ValueMap group = data()->getCustomSupplementsMap("input");
    const int disable = valueAt(group, "disableFlagID").asInt();
    const Value answer = valueAt(group, "answer");
    const std::string sound = valueAt(group, "playSE").asString();
    if (!sound.empty())
        Common::playSE(sound.c_str());
    data()->appendPasscode(character);
    engine::log("入力中 %s", data()->getPasscode().c_str());
    const std::string frame =
        valueAt(valueAt(group, "animateSupplements").asValueMap(), character).asString();
    const SupAnimateType type =
        valueAt(group, "defaultAdd").asBool() ? SupAnimateTypeHide : SupAnimateTypeShow;
    const RefPtr<MainSprite> self(&view_);
    view_.animateSupplement(frame, type, 0.1f, [self, disable, answer, next](engine::Ref*) {
        if (flagSet(disable)) {
            engine::log("disable input");
            return;
        }
        if (answer.isNull())
            return;
        const ValueMap& code = answer.asValueMap();
        const std::string passcode = data()->getPasscode();
        const std::string expected = valueAt(code, "answer").asString();
        if (flagConditionHolds(code) && passcode == expected) {
            self->manageAnswer(code, next);
        } else if (passcode.size() >= expected.size()) {
            // A code as long as the answer, or longer, is wrong: start the keypad afresh.
            self->reloadSprite(false, ReplaceTypeReload);
        }
    });
}

void PuzzleEvaluation::judgeCode(const char* logFormat, const Value& answer, Callback next) {
    engine::log(logFormat, data()->getPasscode().c_str());
    if (answer.isNull())
        return;
    const ValueMap& code = answer.asValueMap();
    if (flagConditionHolds(code) && data()->getPasscode() == valueAt(code, "answer").asString())
        view_.manageAnswer(code, std::move(next));
}

bool PuzzleEvaluation::goesOnWhenDisabled(const ValueMap& group, const Callback& next) {
    if (!flagSet(valueAt(group, "disableFlagID").asInt()))
        return false;
    next(nullptr);
    return true;
}

RefPtr<engine::LayerColor> PuzzleEvaluation::blockTheView() {
    RefPtr<engine::LayerColor> layer(MainSprite::createDisableLayer());
    view_.addChild(layer.get(), MainSprite::kBlockingZOrder);
    return layer;
}

void PuzzleEvaluation::manageRotate(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("rotate");
    if (goesOnWhenDisabled(group, next))
        return;
    RotateSprite* piece =
        MainSprite::pieceAt(view_.rotateList, ActionKey::numberArgument(key, "rotate"), key);
    if (!piece)
        return;
    const RefPtr<engine::LayerColor> layer = blockTheView();
    if (!piece->getFlashFileName().empty())
        view_.animateSupplement(piece->getFlashFileName(), SupAnimateTypeHide, 0.1f, nullptr);
    const RefPtr<MainSprite> self(&view_);
    const Value answer = valueAt(group, "answer");
    piece->rotate([self, layer, answer, next](engine::Ref*) {
        layer->removeFromParent();
        if (answer.isNull() || !flagConditionHolds(answer.asValueMap()))
            return;
        joinPasscode(self->rotateList, [](RotateSprite* each) { return format("%02d", each->getIndex()); });
        PuzzleEvaluation(*self).judgeCode("入力中rotateパスコード  %s", answer, next);
    });
}

void PuzzleEvaluation::manageLabel(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("label");
    if (flagSet(valueAt(group, "disableFlagID").asInt()))
        return;
    const int index = ActionKey::lastDigit(key);
    if (index < static_cast<int>(view_.labelList.size())) {
        view_.labelList[index]->countUp();
        joinPasscode(view_.labelList, [](CountUpLabel* label) { return label->getString(); });
    }
    judgeCode("入力中ラベルパスコード  %s", valueAt(group, "answer"), std::move(next));
}

void PuzzleEvaluation::manageSwitch(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("switch");
    if (flagSet(valueAt(group, "disableFlagID").asInt()))
        return;
    SwitchSprite* piece =
        MainSprite::pieceAt(view_.switchList, ActionKey::numberArgument(key, "switch"), key);
    if (!piece)
        return;
    RefPtr<engine::LayerColor> layer(view_.addActionLayer());
    const RefPtr<MainSprite> self(&view_);
    const Value answer = valueAt(group, "answer");
    piece->switching([self, layer, answer, next](engine::Ref*) {
        self->liftActionLayer(layer.get());
        joinPasscode(self->switchList, [](SwitchSprite* each) {
            return each->getEnabled() ? format("%d", each->getIndex()) : std::string();
        });
        PuzzleEvaluation(*self).judgeCode("入力中スイッチパスコード  %s", answer, next);
    });
}

void PuzzleEvaluation::manageOrder(const std::string& key, Callback next) {
    if (view_.orderList.empty())
        return;
    const ValueMap group = data()->getCustomSupplementsMap("order");
    const Value answer = valueAt(group, "answer");
    const int index = ActionKey::numberArgument(key, "order");
    OrderSprite* piece = MainSprite::pieceAt(view_.orderList, index, key);
    if (!piece)
        return;
    int lifted = -1;
    for (OrderSprite* each : view_.orderList) {
        if (each->getIsSelected()) {
            lifted = each->getNumber();
            break;
        }
    }
    if (flagSet(valueAt(group, "disableFlagID").asInt()))
        return;
    if (lifted == -1) {
        if (!piece->useItem(valueAt(group, "setItem")))
            piece->up();
    } else if (lifted == index) {
        piece->down();
    } else if (OrderSprite* other = MainSprite::pieceAt(view_.orderList, lifted, key)) {
        const int index = other->getIndex();
        other->change(piece->getIndex());
        piece->change(index);
    }
    if (answer.isNull() || !flagConditionHolds(answer.asValueMap()))
        return;
    joinPasscode(view_.orderList, [](OrderSprite* each) { return format("%d", each->getIndex()); });
    engine::log("入力中パス %s", data()->getPasscode().c_str());
    const ValueMap& code = answer.asValueMap();
    if (data()->getPasscode() != valueAt(code, "answer").asString())
        return;
    const std::string sound = valueAt(code, "playSE").asString();
    const int flag = valueAt(code, "enFlagID").asInt();
    const RefPtr<MainSprite> self(&view_);
    view_.delayAndCallBack(MainSprite::kAnswerDelay, [self, sound, flag, next](engine::Node*) {
        if (!sound.empty())
            Common::playSE(sound.c_str());
        if (flag > 0)
            self->pendingFlagIDs.push_back(flag);
        next(nullptr);
    });
}

void PuzzleEvaluation::manageDrag(const std::string& key, Callback next) {
    if (view_.dragList.empty())
        return;
    DragSprite* piece = MainSprite::pieceAt(view_.dragList, ActionKey::digitArgument(key, "drag"), key);
    if (!piece)
        return;
    auto putBack = [piece] {
        piece->stopAllActions();
        piece->setPosition(piece->getDefaultPosition());
    };
    if (!piece->getEndRect().containsPoint(piece->getPosition())) {
        putBack();
        return;
    }
    const ValueMap group = data()->getCustomSupplementsMap("drag");
    const Value& answer = valueAt(group, "answer");
    if (answer.isNull())
        return;
    engine::log("せいかいdrag");
    if (!flagConditionHolds(answer.asValueMap())) {
        putBack();
        return;
    }
    Common::playSE(valueAt(group, "playSE").asString().c_str());
    if (!piece->getEndFileName().empty()) {
        view_.addPicture(piece->getEndFileName(), 0, false);
        piece->setOpacity(0);
    }
    view_.manageAnswer(answer.asValueMap(), std::move(next));
}

void PuzzleEvaluation::manageSlider(const std::string& key, Callback next) {
    const ValueMap group = data()->getCustomSupplementsMap("slider");
    if (goesOnWhenDisabled(group, next))
        return;
    SliderSprite* piece =
        MainSprite::pieceAt(view_.sliderList, ActionKey::numberArgument(key, "slider"), key);
    if (!piece)
        return;
    const RefPtr<engine::LayerColor> layer = blockTheView();
    const RefPtr<MainSprite> self(&view_);
    const Value answer = valueAt(group, "answer");
    piece->slide([self, layer, answer, next](engine::Ref*) {
        layer->removeFromParent();
        if (answer.isNull())
            return;
        if (!flagConditionHolds(answer.asValueMap())) {
            engine::log("フラグ不足");
            return;
        }
        joinPasscode(self->sliderList, [](SliderSprite* each) { return format("%d", each->getPosIndex()); });
        PuzzleEvaluation(*self).judgeCode("入力中パス %s", answer, next);
    });
}
