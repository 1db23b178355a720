#include "CorporationScene.h"

#include <algorithm>

#include "MoxIndicator.h"
#include "TitleScene.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

engine::Scene* CorporationScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = CorporationScene::create())
        scene->addChild(layer);
    return scene;
}

CorporationScene* CorporationScene::create() {
    return engine::createAutoreleased<CorporationScene>();
}

bool CorporationScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255)))
        return false;
    createLogo();
    createIndicator();
    return true;
}

void CorporationScene::createLogo() {
    const engine::Size size = getContentSize();
    auto* logo = engine::Sprite::createWithSpriteFrameName("logo.png");
    if (!logo)
        return;
    logo->setScale(size.width / logo->getContentSize().width);
    logo->setPosition(size.width / 2, size.height / 2);
    addChild(logo);
}

void CorporationScene::createIndicator() {
    const engine::Size size = getContentSize();
    auto* indicator = MoxIndicator::create();
    if (!indicator)
        return;
    const engine::Size picture = indicator->getContentSize();
    if (picture.width > 0)
        indicator->setScale(std::min(1.0f, size.width * 0.08f / picture.width));
    indicator->setPosition(size.width - picture.width * 0.7f, size.height - picture.height * 0.7f);
    addChild(indicator);
}

void CorporationScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    engine::log("コーポレートシーンの表示が完了しました。");
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kWaitBeforeTitle), engine::CallFunc::create([] {
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
                kFadeToTitle, TitleScene::createScene(), engine::Color3B::WHITE));
        })));
}
