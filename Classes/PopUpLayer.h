// The item close-up: the shown item large over a dark veil, with its dials, its angle pictures
// and its touch areas, which exchange items, set flags and hand keys to the room scripts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/LayerColor.h"

class CountUpLabel;

namespace engine {
class Menu;
class Sprite;
class Touch;
}  // namespace engine

class PopUpLayer : public engine::LayerColor {
public:
    using Callback = std::function<void(engine::Ref*)>;

    static PopUpLayer* create();

    bool init() override;
    virtual int getAngle() const;
    virtual void setAngle(int angle);
    virtual engine::Rect getTouchThroughRect() const;
    virtual void setTouchThroughRect(engine::Rect rect);
    // The view's centre point (origin) and size: where room scripts lay view-sized pictures.
    virtual engine::Rect getMainRect() const;
    virtual void setMainRect(engine::Rect rect);
    virtual bool getEnable() const;
    virtual void setEnable(bool enable);

    void loadData();
    void showItemImage();
    void addSupplements();
    void changeAngle();

    void addEventListner();
    bool checkTouchEnable(const engine::ValueMap& area);
    // "label" keys work the item's dials; every other key goes to the room scripts' item steps.
    void manageCustomAction(std::string key, Callback done);
    void showAnimateLayer(engine::Value animation, Callback done);
    void manageDataByTouch(engine::ValueMap area);
    engine::LayerColor* createDisableLayer();
    void addDebugSprite(engine::Rect rect);

    PopUpLayer();
    ~PopUpLayer() override;

    engine::Sprite* itemSprite = nullptr;
    engine::Sprite* frameSprite = nullptr;
    // Flags set at the end of every tap's data effects; dial codes and room scripts append.
    std::vector<int> pendingFlagIDs;
    engine::ValueMap itemData;
    engine::Menu* closeMenu = nullptr;
    std::vector<CountUpLabel*> labelList;
    int angle = 0;
    engine::Rect touchThroughRect;
    engine::Rect mainRect;
    bool enable = false;

private:
    void addCloseButton(float side);
    // The close button: fades the close-up out and forgets the shown item.
    void close();
    bool touchBegan(engine::Touch* touch);
    // A continuation that runs `step` only while the close-up is still open.
    Callback whileShown(std::function<void()> step);
    void runChain(const engine::ValueMap& area);
    void turnDial(const std::string& key, Callback done);
    // The item a change gave, shown with its own dials in place of the old one.
    void showNewItem(std::optional<int> newItem);
};
