#include "TouchArea.h"

#include <algorithm>
#include <utility>

#include "Common.h"
#include "DataManager.h"
#include "engine/base/Log.h"

using engine::Value;
using engine::valueAt;
using engine::ValueMap;
using engine::ValueVector;

namespace {

DataManager* data() {
    return DataManager::sharedManager();
}

bool flagSet(int flagID) {
    return data()->getEnableFlagWithFlagID(flagID);
}

TouchArea::Verdict refused(std::string logLine, bool feedback) {
    return TouchArea::Verdict{false, std::move(logLine), feedback};
}

}  // namespace

TouchArea::TouchArea(const ValueMap& area) : area_(area) {}

bool TouchArea::has(const char* key) const {
    return area_.contains(key);
}

int TouchArea::number(const char* key) const {
    return valueAt(area_, key).asInt();
}

bool TouchArea::isTrue(const char* key) const {
    return valueAt(area_, key).asBool();
}

const ValueMap& TouchArea::map(const char* key) const {
    return valueAt(area_, key).asValueMap();
}

const ValueVector& TouchArea::list(const char* key) const {
    return valueAt(area_, key).asValueVector();
}

engine::Rect TouchArea::rectIn(const engine::Rect& box) const {
    auto fraction = [this](const char* key) { return valueAt(area_, key).asFloat(); };
    return engine::Rect(box.origin.x + box.size.width * fraction("x"),
                        box.origin.y + box.size.height * fraction("y"), box.size.width * fraction("width"),
                        box.size.height * fraction("height"));
}

bool TouchArea::touchThrough() const {
    return isTrue("touchThrough");
}

bool TouchArea::allFlagsSet(const ValueVector& flagIDs) {
    return std::all_of(flagIDs.begin(), flagIDs.end(), [](const Value& id) { return flagSet(id.asInt()); });
}

bool TouchArea::listHolds(const ValueVector& list, int value) {
    return std::any_of(list.begin(), list.end(), [value](const Value& v) { return v.asInt() == value; });
}

// ---- the view -------------------------------------------------------------------------------

bool TouchArea::priorityWarpHolds() const {
    return has("priorityWarp") && flagSet(valueAt(map("priorityWarp"), "flag").asInt());
}

TouchArea::Verdict TouchArea::onView() const {
    const int disable = number("disableFlagID");
    if (disable > 0 && flagSet(disable))
        return refused("disableフラグによるタッチ不可", true);
    if (has("disableFlagIDs") && allFlagsSet(list("disableFlagIDs")))
        return refused("disableフラグsによるタッチ不可", false);
    if (has("needFlagIDs") && !allFlagsSet(list("needFlagIDs")))
        return refused("必要フラグ不足によるタッチ不可", true);
    if (has("needItemIDs") && !listHolds(list("needItemIDs"), data()->getSelectedItemID()))
        return refused("選択アイテム不良によるタッチ不可", true);
    if (flagValueRefused("needTemporaryFlag", false))
        return refused("temporaryフラグ不良によるタッチ不可", true);
    if (flagValueRefused("needOtherFlag", true))
        return refused("その他フラグ不良によるタッチ不可", true);
    if (has("mysteryID") && !data()->isPlayingMinigame())
        return refused("間違い探し中でない。によるタッチ不可", false);
    return Verdict{};
}

bool TouchArea::flagValueRefused(const char* key, bool otherFlag) const {
    if (!has(key))
        return false;
    const ValueMap& need = map(key);
    const std::string name = valueAt(need, "key").asString();
    const int value = (otherFlag ? data()->getOtherFlag(name) : data()->getTemporaryFlag(name)).asInt();
    return !listHolds(valueAt(need, "values").asValueVector(), value);
}

void TouchArea::setFlag() const {
    if (number("enFlagID") > 0)
        data()->setEnableFlag(number("enFlagID"));
}

int TouchArea::setFlagWithOtherFlags() const {
    if (!has("enFlagIDWithOtherFlag"))
        return 0;
    const ValueMap& withFlags = map("enFlagIDWithOtherFlag");
    if (!allFlagsSet(valueAt(withFlags, "flagIDs").asValueVector()))
        return 0;
    if (withFlags.contains("playSE"))
        Common::playSE(valueAt(withFlags, "playSE").asString().c_str());
    const int item = valueAt(withFlags, "getItemID").asInt();
    data()->setEnableFlag(valueAt(withFlags, "enFlagID").asInt());
    return item > 0 ? item : 0;
}

void TouchArea::setTemporaryAndOtherFlags() const {
    auto setTemporary = [](const ValueMap& flag) {
        data()->setTemporaryFlag(valueAt(flag, "key").asString(), valueAt(flag, "value").asInt());
    };
    if (has("setTemporaryFlags")) {
        for (const Value& flag : list("setTemporaryFlags"))
            setTemporary(flag.asValueMap());
    } else if (has("setTemporaryFlag")) {
        setTemporary(map("setTemporaryFlag"));
    }
    if (has("setOtherFlag")) {
        const ValueMap& flag = map("setOtherFlag");
        data()->setOtherFlag(valueAt(flag, "key").asString(), valueAt(flag, "value").asInt());
    }
}

void TouchArea::useItems() const {
    if (!has("retainItemWithFlag") && !isTrue("retainItemAfterUse") && has("needItemIDs"))
        data()->removeItemWithID(data()->getSelectedItemID());
    for (const Value& item : list("removeItemIDs"))
        data()->removeItemWithID(item.asInt());
    if (has("retainItemWithFlag")) {
        const ValueMap& retain = map("retainItemWithFlag");
        if (allFlagsSet(valueAt(retain, "flagIDs").asValueVector())) {
            for (const Value& item : valueAt(retain, "itemIDs").asValueVector())
                data()->removeItemWithID(item.asInt());
        }
    }
}

// ---- the close-up ---------------------------------------------------------------------------

TouchArea::Verdict TouchArea::onCloseUp(int angle) const {
    if (has("needAngles") && !listHolds(list("needAngles"), angle))
        return refused("選択アングルが不正 " + std::to_string(angle), false);
    if (!has("change"))
        return Verdict{true, "変化情報なし", false};
    const ValueMap& change = map("change");
    if (change.contains("needItemIDs") &&
        !listHolds(valueAt(change, "needItemIDs").asValueVector(), data()->getSelectedItemID()))
        return refused("アイテム選択不良", false);
    return Verdict{};
}

std::optional<int> TouchArea::exchangeItems() const {
    const TouchArea change(map("change"));
    const bool keepShown = change.has("needRemoveFlagIDs") && !allFlagsSet(change.list("needRemoveFlagIDs"));
    useSelectedItemOnCloseUp();
    if (change.has("enFlagID"))
        data()->setEnableFlag(change.number("enFlagID"));
    Common::playSE("p.mp3");
    const ValueVector& given = change.list("getItemIDs");
    if (given.empty()) {
        engine::log("交換するアイテムがありません");
        return std::nullopt;
    }
    const int newItem = given.front().asInt();
    const int shownItem = data()->getShowingItemID();
    if (!keepShown) {
        data()->changeItemWithIDs(shownItem, newItem);
    } else {
        engine::log("表示アイテムを削除しない");
        data()->addNewItem(newItem);
    }
    return newItem;
}

void TouchArea::useSelectedItemOnCloseUp() {
    const int selected = data()->getSelectedItemID();
    // Any change uses up the selected item, whether or not the area asks for one.
    if (selected != 0) {
        const ValueMap record = data()->getItemData(selected);
        if (record.contains("needRemoveFlagIDs") &&
            !allFlagsSet(valueAt(record, "needRemoveFlagIDs").asValueVector()))
            engine::log("表示アイテムを削除しない");
        else
            data()->removeItemWithID(selected);
    }
    data()->setSelectedItemID(0);
}
