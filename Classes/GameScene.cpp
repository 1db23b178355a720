#include "GameScene.h"

#include <algorithm>
#include <vector>

#include "AdConstants.h"
#include "ApplicationEvents.h"
#include "BannerBridge.h"
#include "Common.h"
#include "DataManager.h"
#include "DescriptionLayer.h"
#include "InterstitialBridge.h"
#include "MainSprite.h"
#include "NativeBridge.h"
#include "StoryLayer.h"
#include "TopMenuSprite.h"
#include "UnderMenuSprite.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kInterstitialKey = "game_interstitial";
constexpr int kBlockerZOrder = 999;
constexpr int kFillerZOrder = 999;

// Returns to the foreground that a running play scene heard, over the whole process.
int foregroundReturns = 0;

std::string setting(const char* key) {
    return engine::Settings::getInstance()->getString(key);
}

}  // namespace

engine::Scene* GameScene::createScene() {
    auto* scene = engine::Scene::create();
    // Without a layer the scene is still returned, only empty.
    if (auto* layer = GameScene::create())
        scene->addChild(layer);
    return scene;
}

GameScene* GameScene::create() {
    return engine::createAutoreleased<GameScene>();
}

GameScene::~GameScene() {
    engine::log("Game解放");
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // These two listeners were registered without a node, so they are taken off by hand; left in
    // place they would go on recording play time after the scene is gone.
    dispatcher->removeEventListener(backgroundListener.get());
    dispatcher->removeEventListener(foregroundListener.get());
}

bool GameScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 255)))
        return false;
    // The heights must be known first: the two bars, the fillers and the view's rectangle are
    // computed from them.
    layOut();
    createTopMenu();
    createUnderMenu();
    createMain();
    addNotification();
    DataManager::sharedManager()->record(RecordTypeStart);
    return true;
}

// Splits what the banners and the view leave over between the two bars. Example: 750 x 1334 with
// banners of 100 gives a view of 825 and bars of (1334 - 200 - 825) / 2 = 154.5.
void GameScene::layOut() {
    const engine::Size size = getContentSize();
    mainHeight = size.width * kViewHeightPerWidth;
    topBannerHeight = bottomBannerHeight = Common::returnBannerSizeWithFit();
    float menuHeight = (size.height - bottomBannerHeight - topBannerHeight - mainHeight) / 2;
    const float threshold = Common::getDensity() * kBarDensityThreshold;
    // Bars that come out too low get the top banner's band as well. Example: 750 x 1000, banners
    // of 50, density 2: 37.5 is below 80, so the top banner goes and each bar gets (1000 - 50 -
    // 825) / 2 = 62.5. The new height is not compared with the threshold again.
    if (menuHeight < threshold) {
        const std::string top = setting(AdConstants::kTopBannerUnitKey);
        BannerBridge::removeBanner(NativeBridge::judgeID(top.c_str(), top.c_str()));
        topBannerHeight = 0;
        menuHeight = (size.height - bottomBannerHeight - mainHeight) / 2;
        engine::log("メニュー領域が小さすぎます。%f topBanne%f", menuHeight, threshold);
    }
    // A screen too short for the view leaves the bars no room at all rather than a negative one.
    topMenuHeight = underMenuHeight = std::max(0.0f, menuHeight);
}

engine::Rect GameScene::getMainRect() const {
    const engine::Size size = getContentSize();
    // The origin of this rectangle is the centre, not a corner. With the 1334 high screen above, y
    // is 154.5 + 100 + 412.5 = 667.
    return engine::Rect(size.width / 2, underMenuHeight + bottomBannerHeight + mainHeight / 2, size.width,
                        mainHeight);
}

void GameScene::addBlackFiller(float height, float centreY) {
    auto* filler = engine::Sprite::create();
    filler->setTextureRect(engine::Rect(0, 0, getContentSize().width, height));
    filler->setColor(engine::Color3B::BLACK);
    filler->setPosition(getContentSize().width / 2, centreY);
    // The filler lies over the view, which is added at 0, so nothing of the view shows in a
    // banner's band.
    addChild(filler, kFillerZOrder);
}

void GameScene::createTopMenu() {
    const engine::Size size = getContentSize();
    const float centreY = mainHeight + bottomBannerHeight + underMenuHeight + topMenuHeight / 2;
    topMenu = TopMenuSprite::create(engine::Rect(size.width / 2, centreY, size.width, topMenuHeight));
    if (topMenu)
        addChild(topMenu, topMenu->getLocalZOrder());
    // What remains above the bar is the top banner's band. It is zero once that banner was removed
    // and can be negative on a screen too short for the view; then no filler is added.
    const float above = size.height - centreY - topMenuHeight / 2;
    if (above > 0)
        addBlackFiller(above, size.height - above / 2);
}

void GameScene::createUnderMenu() {
    const engine::Size size = getContentSize();
    const float centreY = bottomBannerHeight + underMenuHeight / 2;
    underMenu = UnderMenuSprite::create(engine::Rect(size.width / 2, centreY, size.width, underMenuHeight));
    if (underMenu)
        addChild(underMenu, underMenu->getLocalZOrder());
    // Measured from the bar's real box, because the bar may come out at another height than the
    // one asked for; the filler then still reaches exactly up to its lower edge.
    const float below = centreY - (underMenu ? underMenu->getBoundingBox().size.height : underMenuHeight) / 2;
    addBlackFiller(below, below / 2);
}

void GameScene::createMain() {
    mainSprite = MainSprite::create(getMainRect());
    // The scene can live without a view, which is why the event handlers and changeMainSprite test
    // mainSprite before using it.
    if (!mainSprite) {
        engine::log("ビュー%dを作れません", DataManager::sharedManager()->getNowBack());
        return;
    }
    mainSprite->setDelegate(this);
    addChild(mainSprite, 0);
    mainSprite->showPanelAd();
}

void GameScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    // The callback can come again when the scene is shown anew; music and story belong to the
    // first entry.
    if (entered)
        return;
    DataManager* data = DataManager::sharedManager();
    Common::playBGM(data->getBgmName(false).c_str(), true, kMusicVolume);
    if (data->getOtherFlag("StartGame").isNull())
        showOpening();
    entered = true;
}

void GameScene::showOpening() {
    auto* story = StoryLayer::create("opening", [this](engine::Ref*) {
        // The flag is set when the story calls back, not when it opens, so a story left halfway
        // leaves it unset and is told again on a later first entry.
        DataManager::sharedManager()->setOtherFlag("StartGame", 1);
        if (auto* description = DescriptionLayer::create()) {
            description->setLocalZOrder(1);
            addChild(description);
        }
    });
    if (story)
        addChild(story, 0);
}

void GameScene::addNotification() {
    engine::log("通知が登録されておるぞよい");
    auto* dispatcher = getEventDispatcher();
    auto bind = [this, dispatcher](const char* name, engine::EventListenerCustom::Callback callback) {
        auto* listener = engine::EventListenerCustom::create(name, std::move(callback));
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    };
    bind("willChangeBack", [this](engine::EventCustom* event) {
        const auto* type = static_cast<const engine::Value*>(event->getUserData());
        if (mainSprite)
            mainSprite->reloadSprite(true, static_cast<ReplaceType>(type ? type->asInt() : 0));
        if (underMenu) {
            underMenu->loadData();
            underMenu->reloadArrows();
        }
    });
    bind(ApplicationEvents::kWillEnterForegroundEvent, [this](engine::EventCustom*) {
        if (foregroundReturns % kInterstitialEveryReturns == 0)
            scheduleOnce([this](float elapsed) { showIS(elapsed); }, kInterstitialDelay, kInterstitialKey);
        ++foregroundReturns;
    });
    bind("willShowPopup", [this](engine::EventCustom*) {
        if (mainSprite)
            mainSprite->showPopUp();
    });
    // The play time listens beyond the scene's running state: a menu over the scene must not let
    // the time in the background count as play.
    backgroundListener = dispatcher->addCustomEventListener(
        ApplicationEvents::kDidEnterBackgroundEvent,
        [](engine::EventCustom*) { DataManager::sharedManager()->record(RecordTypeStop); });
    foregroundListener = dispatcher->addCustomEventListener(
        ApplicationEvents::kWillEnterForegroundEvent,
        [](engine::EventCustom*) { DataManager::sharedManager()->record(RecordTypeStart); });
}

void GameScene::showIS(float /*elapsed*/) {
    InterstitialBridge::showIS(setting(AdConstants::kMainInterstitialUnitKey));
}

// Swaps the room view for a new one built from the current play state. Until the animation has
// ended both views are children of the scene and mainSprite still names the old one.
void GameScene::changeMainSprite(ReplaceType type) {
    if (!mainSprite)
        return;
    MainSprite* oldView = mainSprite;
    auto* blocker = oldView->createDisableLayer();
    // Keeps taps away from both views while they are changing.
    addChild(blocker, kBlockerZOrder);
    MainSprite* newView = MainSprite::create(getMainRect());
    // On failure the old view stays in place and the blocker must go, or the scene would take no
    // more taps.
    if (!newView) {
        engine::log("ビュー%dを作れません", DataManager::sharedManager()->getNowBack());
        blocker->removeFromParent();
        return;
    }
    newView->setDelegate(this);

    const engine::Size size = getContentSize();
    const float y = newView->getPositionY();
    engine::FiniteTimeAction* step = nullptr;
    switch (static_cast<int>(type)) {
        case ReplaceTypeFade:
        case ReplaceTypeSlowFade:
            // The new view starts transparent and fades in over the old one, which stays fully
            // visible beneath it.
            newView->setOpacity(0);
            step = engine::TargetedAction::create(
                newView, engine::FadeIn::create(type == ReplaceTypeFade ? 0.15f : 0.5f));
            break;
        case ReplaceTypeSlideFromLeft:
        case ReplaceTypeSlideFromRight: {
            const bool fromLeft = type == ReplaceTypeSlideFromLeft;
            // The new view starts just outside the screen and pushes the old one out at the other
            // side. Width 750, from the left: the new one goes from -375 to 375, the old one from
            // 375 to 1125.
            newView->setPosition(fromLeft ? -size.width / 2 : size.width * 1.5f, y);
            step = engine::Spawn::create(
                engine::TargetedAction::create(newView,
                                               engine::MoveTo::create(0.2f, engine::Vec2(size.width / 2, y))),
                engine::TargetedAction::create(
                    oldView, engine::MoveTo::create(
                                 0.2f, engine::Vec2(fromLeft ? size.width * 1.5f : -size.width / 2, y))));
            break;
        }
        // Other types have no animation: step stays null and the finish runs alone.
        default:
            break;
    }
    // Same z order as the old view but added later, so it is drawn over it.
    addChild(newView, 0);

    // The finish runs later and touches these nodes; the references keep them alive until then,
    // even if something else removes them from the scene.
    engine::RefPtr<MainSprite> keepOld(oldView);
    engine::RefPtr<MainSprite> keepNew(newView);
    engine::RefPtr<engine::Node> keepBlocker(blocker);
    auto finish = engine::CallFunc::create([this, keepOld, keepNew, keepBlocker] {
        keepOld->removeFromParent();
        // The pointer moves before showPanelAd is called, so the ad request goes to the new view.
        mainSprite = keepNew.get();
        keepBlocker->removeFromParent();
        mainSprite->showPanelAd();
    });
    runAction(step ? static_cast<engine::Action*>(engine::Sequence::create(step, finish))
                   : static_cast<engine::Action*>(engine::Sequence::create(finish)));
}
