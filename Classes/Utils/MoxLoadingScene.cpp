#include "MoxLoadingScene.h"

#include "engine/scene/Scene.h"

MoxLoadingScene* MoxLoadingScene::create(const engine::Size& size, const std::string& text) {
    return engine::createAutoreleasedWith<MoxLoadingScene>(
        [&](MoxLoadingScene& layer) { return layer.init(size, text); });
}

engine::Scene* MoxLoadingScene::createScene() {
    return engine::Scene::create();
}

bool MoxLoadingScene::init(const engine::Size& size, const std::string& text) {
    if (!initWithColor(engine::Color4B(0x38, 0x38, 0x38, 255)))
        return false;
    setContentSize(size);
    showText_ = text;
    return true;
}

MoxLoadingScene::~MoxLoadingScene() = default;

void MoxLoadingScene::setShowText(const std::string& text) {
    showText_ = text;
}

void MoxLoadingScene::createListener() {}

void MoxLoadingScene::createIndicator() {}
