#include "ClearScene.h"

#include "engine/base/Ref.h"

engine::Scene* ClearScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = ClearScene::create()) {
        scene->addChild(layer);
    }
    return scene;
}

ClearScene* ClearScene::create() {
    return engine::createAutoreleased<ClearScene>();
}

bool ClearScene::init() {
    return engine::Layer::init();
}
