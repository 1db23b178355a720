// The arrow bar below the room view: left, centre and right arrows, each shown when the current
// view's description names where it leads.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

namespace engine {
class MenuItem;
}

class UnderMenuSprite : public engine::Sprite {
public:
    static UnderMenuSprite* create(engine::Rect rect);
    ~UnderMenuSprite() override;

    virtual bool getEnable();
    virtual void setEnable(bool enable);

    bool init(engine::Rect rect);
    void loadData();
    void createArrows();
    void reloadArrows();

private:
    void onArrow(int index);
    // An arrow entry that names no view to go to is not an arrow.
    bool isUsableArrow(const engine::Value& entry) const;

    bool enable = false;
    engine::ValueMap backData;
    std::vector<engine::MenuItem*> arrowButtons;
};
