/*
 * Shows a logo with a busy indicator, waits, then fades to the title. That road starts in
 * onEnterTransitionDidFinish. startLoadingData is a second road: it checks the connection and the
 * version, then goes to the loading scene or offers another try. A touch taken by createListener's
 * listener leads to the collection scene instead. The scene changes share one fade time.
 */
#include "CorporationScene.h"

#include <algorithm>
#include <chrono>

#include "ConfirmAlertLayer.h"
#include "CustomAlert.h"
#include "DataManager.h"
#include "EscapeCollectionScene.h"
#include "EscapeDataManager.h"
#include "EscapeLoadingScene.h"
#include "FireBaseBridge.h"
#include "MoxIndicator.h"
#include "TitleScene.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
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
    // Fits the logo to the full width; its height follows in proportion and is not limited.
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
    // Limits the indicator to 8% of the screen's width but never enlarges it: on a width of 640, a
    // picture 100 wide gets 51.2 / 100 = 0.512, one 40 wide stays at 1. A width of zero would make
    // the division meaningless.
    if (picture.width > 0)
        indicator->setScale(std::min(1.0f, size.width * 0.08f / picture.width));
    indicator->setPosition(size.width - picture.width * 0.7f, size.height - picture.height * 0.7f);
    addChild(indicator);
}

void CorporationScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    engine::log("コーポレートシーンの表示が完了しました。");
    // The wait begins after the incoming transition, so the logo gets its full time in view. The
    // title scene is built inside the call, not before the wait.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kWaitBeforeTitle), engine::CallFunc::create([] {
            engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(
                kFadeToTitle, TitleScene::createScene(), engine::Color3B::WHITE));
        })));
}

namespace {

// Connection tries of the loading road, over the whole run.
int tryCount = 0;

void replaceWithFade(engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(CorporationScene::kFadeToTitle, scene, engine::Color3B::WHITE));
}

}  // namespace

void CorporationScene::createListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        transition(0);
        // Claims the touch, and with swallowing on it does not reach listeners further down.
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void CorporationScene::transition(float) {
    // Cancels a pending timed call of the same name, which could otherwise replace the scene a
    // second time after a touch.
    unschedule("transition");
    replaceWithFade(EscapeCollectionScene::createScene());
}

// Repeats itself until there is a connection and data: through a delay, a closed notice or the
// reload button. Only passes without a connection are counted.
void CorporationScene::startLoadingData() {
    if (FireBaseBridge::getInstance()->getIsConnected()) {
        const auto started = std::chrono::steady_clock::now();
        // The answer may come after the scene has been replaced: it keeps the scene alive.
        engine::RefPtr<CorporationScene> self(this);
        EscapeDataManager::getInstance()->checkVersion([self, started](bool flag) {
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
            engine::log("バージョンのチェックを完了しました。%.3f秒かかりました。%d", took.count(),
                        flag ? 1 : 0);
            // The map decides, not the flag, which is merely logged. Data already held is thus
            // enough to go on.
            if (!EscapeDataManager::getInstance()->getInfoDataMap().empty()) {
                replaceWithFade(EscapeLoadingScene::createScene(LoadingTypeLaunch));
                return;
            }
            DataManager* data = DataManager::sharedManager();
            // The button's call-back takes a plain pointer because the alert is a child of the
            // scene. A counted reference there would form a ring of scene, alert and call-back
            // that keeps all three alive.
            auto* alert = CustomAlert::create(
                data->getSystemMessage("network_error"), data->getSystemMessage("network_new"),
                {data->getSystemMessage("reload")}, [scene = self.get()](engine::Ref*) {
                    engine::log("再読み込みする。");
                    scene->startLoadingData();
                });
            if (alert)
                self->addChild(alert);
        });
        return;
    }
    ++tryCount;
    engine::log("トライカウントは%d", tryCount);
    // Most failures are retried silently after a delay, and a notice interrupts at multiples of
    // the limit. With a limit of 3, tries 1 and 2 would retry by themselves and try 3 would wait
    // for the player to close the notice.
    if (tryCount % kTriesPerNotice != 0) {
        runAction(engine::Sequence::create(engine::DelayTime::create(kRetryDelay),
                                           engine::CallFunc::create([this] { startLoadingData(); })));
        return;
    }
    auto* notice = ConfirmAlertLayer::create(
        ConfirmAlertTypeClose, DataManager::sharedManager()->getSystemMessage("network_error_text"),
        [this](engine::Ref*) { startLoadingData(); });
    if (notice)
        addChild(notice);
}
