// The information panel over the title: a sound switch that mutes music and sound effects
// together, a row that opens the maker's other apps, and CLOSE.
#pragma once

#include "engine/scene/LayerColor.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class InfoLayer : public engine::LayerColor {
public:
    static InfoLayer* create();
    ~InfoLayer() override;

    bool init() override;
    void addTouchListener();
    void createMain();
    void showAnimation();

private:
    void createRows(engine::Sprite* box);
    void createCloseButton();
    void close();

    engine::Sprite* panel = nullptr;
    engine::Label* titleLabel = nullptr;
};
