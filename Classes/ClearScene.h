// The clear screen: the play record's time and hint count, the room's picture and the way on to
// the after-game dialog.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class ClearScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static ClearScene* create();

    bool init() override;
};
