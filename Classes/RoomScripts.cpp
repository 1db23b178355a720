#include "RoomScripts.h"

#include <optional>
#include <utility>

#include "ChristmasActionManager.h"
#include "EscapeDataManager.h"
#include "GuestHouseActionManager.h"
#include "HalloweenActionManager.h"
#include "ScreenSettings.h"

namespace {

// The played title, read when a row first asks for it: a title missing from the catalogue logs,
// and rows that hear every title or none must not read it.
class PlayedTitle {
public:
    PlayedTitle() = default;
    explicit PlayedTitle(std::string title) : title_(std::move(title)) {}
    const std::string& get() {
        if (!title_)
            title_ = EscapeDataManager::getInstance()->getPlayTitleName();
        return *title_;
    }

private:
    std::optional<std::string> title_;
};

// The titles for which a room hears one of its roads.
struct Titles {
    enum Kind { None, Every, Named, ClearStep };
    Kind kind;
    const char* name = nullptr;

    bool include(PlayedTitle& title) const {
        switch (kind) {
            case Every:
                return true;
            case Named:
                return title.get() == name;
            case ClearStep:
                return title.get() == ScreenSettings::get(ScreenSettings::kClearStepTitleKey);
            default:
                return false;
        }
    }
};

constexpr Titles kNoTitle{Titles::None};
constexpr Titles kEveryTitle{Titles::Every};
// The title the settings name for the clear step ("tindlewick").
constexpr Titles kClearStepTitle{Titles::ClearStep};
constexpr Titles titled(const char* name) {
    return Titles{Titles::Named, name};
}

using Done = RoomScripts::Done;

struct Room {
    Titles viewKeys;
    Titles closeUpKeys;
    Titles clearStep;
    void (*back)(const std::string&, MainSprite*) = nullptr;
    void (*touch)(const std::string&, MainSprite*, const Done&) = nullptr;
    bool (*item)(const std::string&, PopUpLayer*, const Done&) = nullptr;
    void (*clear)(const std::string&, engine::Sprite*) = nullptr;
};

// A row for the script's class: the roads it has, heard for the titles given.
template <class Script>
constexpr Room room(Titles viewKeys, Titles closeUpKeys, Titles clearStep) {
    Room row{viewKeys, closeUpKeys, clearStep};
    row.back = [](const std::string& key, MainSprite* view) { Script::getInstance()->backAction(key, view); };
    row.touch = [](const std::string& key, MainSprite* view, const Done& done) {
        Script::getInstance()->touchAction(key, view, done);
    };
    if constexpr (requires(Script * script, PopUpLayer * closeUp) {
                      script->itemAction("", closeUp, Done());
                  }) {
        row.item = [](const std::string& key, PopUpLayer* closeUp, const Done& done) {
            return Script::getInstance()->itemAction(key, closeUp, done);
        };
    }
    if constexpr (requires(Script * script, engine::Sprite * sprite) { script->clearAction("", sprite); }) {
        row.clear = [](const std::string& key, engine::Sprite* sprite) {
            Script::getInstance()->clearAction(key, sprite);
        };
    }
    return row;
}

// One row a room: the titles for which it hears the view's keys, the close-up's keys and the clear
// step. This build plays the Christmas room's steps whatever the title; the close-up asks the
// guest house's item step, and the Halloween one too under its own title.
const Room kRooms[] = {
    room<ChristmasActionManager>(kEveryTitle, kNoTitle, kClearStepTitle),
    room<GuestHouseActionManager>(kNoTitle, kEveryTitle, kNoTitle),
    room<HalloweenActionManager>(kNoTitle, titled("halloween"), kNoTitle),
};

}  // namespace

void RoomScripts::backAction(const std::string& key, MainSprite* view) {
    PlayedTitle title;
    for (const Room& row : kRooms) {
        if (row.viewKeys.include(title))
            row.back(key, view);
    }
}

void RoomScripts::touchAction(const std::string& key, MainSprite* view, const Done& done) {
    PlayedTitle title;
    for (const Room& row : kRooms) {
        if (row.viewKeys.include(title)) {
            row.touch(key, view, done);
            return;
        }
    }
    done(true);
}

bool RoomScripts::itemAction(const std::string& key, PopUpLayer* closeUp, const Done& done) {
    PlayedTitle title;
    bool taken = false;
    for (const Room& row : kRooms) {
        if (row.item && row.closeUpKeys.include(title))
            taken = row.item(key, closeUp, done) || taken;
    }
    return taken;
}

void RoomScripts::clearAction(const std::string& key, engine::Sprite* successSprite,
                              const std::string& title) {
    PlayedTitle played(title);
    for (const Room& row : kRooms) {
        if (row.clear && row.clearStep.include(played))
            row.clear(key, successSprite);
    }
}
