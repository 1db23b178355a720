/*
 * Puts one opaque light grey layer into a scene; the loading type travels from createScene through
 * create to init, which ignores it, and when no layer comes back the scene is still returned, just
 * empty.
 */
#include "EscapeLoadingScene.h"

#include "Common.h"
#include "engine/base/Log.h"

engine::Scene* EscapeLoadingScene::createScene(LoadingType type) {
    auto* scene = engine::Scene::create();
    if (auto* layer = EscapeLoadingScene::create(type))
        scene->addChild(layer);
    return scene;
}

EscapeLoadingScene* EscapeLoadingScene::create(LoadingType type) {
    return engine::createAutoreleased<EscapeLoadingScene>(type);
}

EscapeLoadingScene::~EscapeLoadingScene() {
    engine::log("エスケイプローディングシーンを解放");
}

bool EscapeLoadingScene::init(LoadingType) {
    const engine::Color3B rgb = Common::getColorFromHex("e7e7e7");
    return engine::LayerColor::initWithColor(engine::Color4B(rgb.r, rgb.g, rgb.b, 255));
}

void EscapeLoadingScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
}
