// The item bar above the room view: the menu button, then the held items in pick-up order.
// Tapping an item selects it; tapping the selected one again opens its close-up. In the
// minigame it also counts the differences found and gives the minigame's items.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class Menu;
class MenuItemToggle;
class Ref;
}  // namespace engine

class TopMenuSprite : public engine::Sprite {
public:
    static constexpr float kMenuFade = 0.3f;
    static constexpr float kMenuButtonRest = 0.5f;

    static TopMenuSprite* create(engine::Rect rect);
    ~TopMenuSprite() override;

    virtual bool getEnable();
    virtual void setEnable(bool enable);

    bool init(engine::Rect rect);
    void createHintButton();
    void createItemBoxes();
    void reloadItemBox();
    void adaptMiniGame();
    void reloadMinigameLabel();
    void addNotification();

private:
    engine::MenuItemToggle* createItemBox(int itemID);
    void onItemToggle(engine::Ref* sender);
    void giveMinigameItems();

    float margin = 0;
    float boxSize = 0;
    float menuButtonSize = 0;
    bool enable = false;
    engine::Menu* itemMenu = nullptr;
    engine::Label* minigameLabel = nullptr;
    engine::RefPtr<engine::EventListenerCustom> reloadItemsListener;
    engine::RefPtr<engine::EventListenerCustom> foundMysteryListener;
};
