/*
 * Builds three arrow buttons from a fixed table and turns a tap into a view change. The table's
 * names are the keys looked up in backData, the current view's description, so one name links the
 * picture, the button and the entry. reloadArrows shows or hides each button from that entry, and
 * onArrow reads it again on a tap, then sets flags, plays a sound and asks DataManager for the new
 * view.
 */
#include "UnderMenuSprite.h"

#include <array>

#include "Common.h"
#include "DataManager.h"
#include "MenuItemScale.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/scene/Menu.h"

namespace {

struct Arrow {
    const char* frame;
    const char* name;
    ReplaceType defaultType;
};
const std::array<Arrow, 3> kArrows = {{
    {"left_arrow.png", "arrow_left", ReplaceTypeSlideFromLeft},
    {"center_arrow.png", "arrow_center", ReplaceTypeFade},
    {"right_arrow.png", "arrow_right", ReplaceTypeSlideFromRight},
}};

}  // namespace

UnderMenuSprite* UnderMenuSprite::create(engine::Rect rect) {
    return engine::createAutoreleasedWith<UnderMenuSprite>(
        [&](UnderMenuSprite& bar) { return bar.init(rect); });
}

UnderMenuSprite::~UnderMenuSprite() {
    engine::log("Under解放");
}

bool UnderMenuSprite::getEnable() {
    return enable;
}

void UnderMenuSprite::setEnable(bool enabled) {
    enable = enabled;
}

bool UnderMenuSprite::init(engine::Rect rect) {
    if (!engine::Sprite::init())
        return false;
    // The size must be set before createArrows, which lays the buttons out from getContentSize,
    // and loadData must come before it too, as it ends by reading backData.
    setTextureRect(engine::Rect(0, 0, rect.size.width, rect.size.height));
    setPosition(rect.origin);
    setColor(engine::Color3B::BLACK);
    setLocalZOrder(1);
    enable = true;
    loadData();
    createArrows();
    return true;
}

// Refreshes backData only; the buttons keep their old state until reloadArrows runs.
void UnderMenuSprite::loadData() {
    backData = DataManager::sharedManager()->getBackData();
}

void UnderMenuSprite::createArrows() {
    const engine::Size size = getContentSize();
    const float arrowHeight = size.height * 0.8f;
    std::vector<engine::MenuItem*> items;
    for (std::size_t index = 0; index < kArrows.size(); ++index) {
        auto* picture = engine::Sprite::createWithSpriteFrameName(kArrows[index].frame);
        if (!picture)
            continue;
        // The index captured is that of kArrows, not of arrowButtons, so a skipped picture does
        // not shift the other arrows to a wrong entry.
        auto* button = MenuItemScale::create(
            picture, picture, [this, index](engine::Ref*) { onArrow(static_cast<int>(index)); });
        if (picture->getContentSize().height > 0)
            button->setScale(arrowHeight / picture->getContentSize().height);
        button->setName(kArrows[index].name);
        arrowButtons.push_back(button);
        items.push_back(button);
    }
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(size.width / 2, size.height / 2);
    // Square pictures fill the bar exactly: at 640 by 100 an arrow is 80 wide and each gap (640 -
    // 240) / 2 = 200, and 3 * 80 + 2 * 200 = 640.
    menu->alignItemsHorizontallyWithPadding((size.width - 3 * arrowHeight) / 2);
    addChild(menu);
    reloadArrows();
}

// The type is tested first because only a map can be indexed by key. A warpID of 0 counts as a
// destination, since only null is refused.
bool UnderMenuSprite::isUsableArrow(const engine::Value& entry) const {
    return entry.getType() == engine::Value::Type::MAP && !entry["warpID"].isNull();
}

void UnderMenuSprite::reloadArrows() {
    for (engine::MenuItem* button : arrowButtons) {
        const engine::Value& entry = engine::valueAt(backData, button->getName());
        const bool shown = isUsableArrow(entry);
        if (!entry.isNull() && !shown)
            engine::log("矢印「%s」に行き先がありません", button->getName().c_str());
        // A hidden arrow stays in the menu, transparent and disabled, so the others keep their
        // places.
        button->setOpacity(shown ? 255 : 0);
        button->setEnabled(shown);
    }
}

void UnderMenuSprite::onArrow(int index) {
    if (!enable)
        return;
    const Arrow& arrow = kArrows[static_cast<std::size_t>(index)];
    const engine::Value& entry = engine::valueAt(backData, arrow.name);
    if (!isUsableArrow(entry))
        return;
    // Copied: the view change below reloads the back data this entry lives in.
    const engine::ValueMap move = entry.asValueMap();
    ReplaceType type = arrow.defaultType;
    if (const engine::Value& replaceType = engine::valueAt(move, "replaceType"); !replaceType.isNull())
        type = static_cast<ReplaceType>(replaceType.asInt());
    DataManager* data = DataManager::sharedManager();
    if (const engine::Value& flags = engine::valueAt(move, "setTemporaryFlags"); !flags.isNull()) {
        for (const engine::Value& flag : flags.asValueVector())
            data->setTemporaryFlag(flag["key"].asString(), flag["value"].asInt());
    }
    // Stopping comes before playSE, or the arrow's own sound would be cut off as well.
    if (engine::valueAt(move, "stopSE").asBool())
        engine::AudioEngine::getInstance()->stopAllEffects();
    const engine::Value& sound = engine::valueAt(move, "playSE");
    Common::playSE(sound.isNull() ? "cha.mp3" : sound.asString().c_str());
    // Comes last so that the flags are already set when the view changes.
    data->setNowBack(engine::valueAt(move, "warpID").asInt(), type);
}
