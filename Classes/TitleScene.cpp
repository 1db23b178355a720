#include "TitleScene.h"

#include <string>
#include <vector>

#include "AdConstants.h"
#include "ApplicationEvents.h"
#include "Common.h"
#include "ConfirmAlertLayer.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "GameScene.h"
#include "InfoLayer.h"
#include "InterstitialBridge.h"
#include "MenuItemScale.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
// Names the delayed call, so that repeated returns to the foreground refer to the same timer.
constexpr const char* kInterstitialKey = "title_interstitial";

// Lets a single sequence, run by the layer, animate many different nodes in turn.
engine::FiniteTimeAction* aimed(engine::Node* target, engine::FiniteTimeAction* action) {
    return engine::TargetedAction::create(target, action);
}

}  // namespace

engine::Scene* TitleScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = TitleScene::create())
        scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() {
    return engine::createAutoreleased<TitleScene>();
}

TitleScene::~TitleScene() {
    engine::log("タイトルシーンを解放します。");
}

bool TitleScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255)))
        return false;
    engine::log("タイトルシーンを生成します。");
    createMenus();
    addNotification();
    return true;
}

void TitleScene::createMenus() {
    const engine::Size size = getContentSize();
    const float W = size.width;
    const float H = size.height;

    auto* room = engine::Sprite::createWithSpriteFrameName("room_image.png");
    if (room) {
        // Fitted to the width alone; the height follows from the picture's own proportions.
        room->setScale(W / room->getContentSize().width);
        room->setPosition(W / 2, H / 2);
        room->setOpacity(0);
        addChild(room);
    }

    auto* band = engine::Sprite::create();
    // A sprite without a picture becomes a plain bar through its rectangle and colour. It is later
    // faded only to 150, so the room still shows through.
    band->setTextureRect(engine::Rect(0, 0, W, H * 0.15f));
    band->setColor(engine::Color3B::BLACK);
    band->setPosition(W / 2, H * 0.8f);
    band->setOpacity(0);
    addChild(band);

    auto* title = engine::Sprite::createWithSpriteFrameName("title.png");
    if (title) {
        // Scaled to the height of the band it is centred on.
        title->setScale(H * 0.15f / title->getContentSize().height);
        title->setPosition(band->getPosition());
        title->setOpacity(0);
        addChild(title);
    }

    // The position in this list becomes the button's tag, so the order must agree with the button
    // constants that onButton tests.
    const std::vector<std::string> titles = {"START", "CONTINUE", "SETTING"};
    const float faceHeight = H * 0.065f;
    const float gap = H * 0.025f;
    std::vector<engine::MenuItem*> buttons;
    std::vector<engine::FiniteTimeAction*> labelFades;
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* face = engine::Sprite::create();
        face->setTextureRect(engine::Rect(0, 0, H * 0.35f, faceHeight));
        face->setColor(engine::Color3B::BLACK);
        face->setOpacity(150);
        auto* label = engine::Label::createWithTTF(titles[i], kFont, faceHeight * 0.8f);
        if (label) {
            label->setTextColor(engine::Color4B::WHITE);
            label->setPosition(face->getContentSize().width / 2, face->getContentSize().height / 2);
            label->setOpacity(0);
            face->addChild(label);
            labelFades.push_back(aimed(label, engine::FadeIn::create(0.5f)));
        }
        // The label travels with the button so that onButton can tell whether the reveal has
        // finished. It may be null when the font could not be loaded.
        auto* button = MenuItemScale::create(face, face,
                                             [this, label](engine::Ref* sender) { onButton(sender, label); });
        button->setTag(static_cast<int>(i));
        // Each button sits 0.065 + 0.025 = 0.09 of the height below the one before: at 0.4, 0.31
        // and 0.22.
        button->setPosition(W / 2, H * 0.4f - static_cast<float>(i) * (faceHeight + gap));
        buttons.push_back(button);
    }
    auto* menu = engine::Menu::createWithArray(buttons);
    // With the menu at the origin, the button positions above are plain layer coordinates.
    menu->setPosition(0, 0);
    menu->setOpacity(0);
    addChild(menu);

    // Room 2 s, band 1 s, title 1 s, then menu and labels together 0.5 s: the buttons answer after
    // about 4.5 s. A picture that could not be made is left out and shortens the wait.
    std::vector<engine::FiniteTimeAction*> reveal;
    if (room)
        reveal.push_back(aimed(room, engine::FadeIn::create(2.0f)));
    reveal.push_back(aimed(band, engine::FadeTo::create(1.0f, 150)));
    if (title)
        reveal.push_back(aimed(title, engine::FadeIn::create(1.0f)));
    // The menu fades along with the labels, which also keeps the group from being empty when no
    // label could be made.
    labelFades.push_back(aimed(menu, engine::FadeIn::create(0.5f)));
    reveal.push_back(engine::Spawn::create(labelFades));
    runAction(engine::Sequence::create(reveal));
}

// Counting and the sound wait until the transition is over, so a scene that never finishes
// entering is not recorded.
void TitleScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    recordTitleData();
    Common::playSE(DataManager::sharedManager()->getTitleSE().c_str());
    engine::log("タイトルシーンが表示されました。");
}

void TitleScene::recordTitleData() {
    DataManager* data = DataManager::sharedManager();
    // Reads the stored count and adds this showing; the new count and the version are then written
    // together.
    const int count = data->getPlayTitleRecordData("recordplaycount").asInt() + 1;
    const std::string version = EscapeDataManager::getInstance()->getPlayTitleVersion();
    engine::log("タイトルのバージョンは%s", version.c_str());
    engine::ValueMap records;
    records["recordplaycount"] = engine::Value(count);
    records["recordlastplayversion"] = engine::Value(version);
    data->recordTitleDatas(records);
}

void TitleScene::onButton(engine::Ref* sender, engine::Label* label) {
    // A label reaches 255 only at the end of the reveal, so earlier taps are dropped. A button
    // without a label skips this check and answers at once.
    if (label && label->getOpacity() != 255) {
        engine::log("アニメーション中です");
        return;
    }
    Common::playClick();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case ButtonStart:
            startNewGame();
            break;
        case ButtonContinue:
            // Loaded first, because the game scene is created within the next call.
            DataManager::sharedManager()->loadAllData();
            replaceToGameScene();
            break;
        case ButtonSetting:
            showInfoLayer();
            break;
        default:
            break;
    }
}

void TitleScene::startNewGame() {
    DataManager* data = DataManager::sharedManager();
    // With neither items nor flags saved there is nothing to lose, so no question is asked.
    if (!data->isExistItemData() && !data->isExistFlagData()) {
        replaceToGameScene();
        return;
    }
    auto* notice = ConfirmAlertLayer::create(
        ConfirmAlertTypeCloseAndOK, data->getSystemMessage("alert_delete_data"), [this](engine::Ref* alert) {
            // Button 0 leaves the saved data and the title as they are; the other choice wipes the
            // data before the game scene is built.
            if (static_cast<CustomAlert*>(alert)->getSelectedButtonNum() == 0)
                return;
            DataManager::sharedManager()->resetAllData(true);
            replaceToGameScene();
        });
    if (notice)
        addChild(notice);
}

void TitleScene::replaceToGameScene() {
    // The title stays on screen during the fade, so a second tap could come through; the flag
    // keeps it from building another game scene.
    if (leaving)
        return;
    leaving = true;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeToGame, GameScene::createScene(), engine::Color3B::BLACK));
}

void TitleScene::showInfoLayer() {
    if (auto* info = InfoLayer::create())
        addChild(info);
}

void TitleScene::addNotification() {
    auto* listener = engine::EventListenerCustom::create(
        ApplicationEvents::kWillEnterForegroundEvent, [this](engine::EventCustom*) {
            // One repeat at interval 0: the interstitial is asked for twice, a frame apart.
            schedule([this](float elapsed) { showIS(elapsed); }, 0, 1, kInterstitialDelay, kInterstitialKey);
            engine::log("タイトルシーンにおけるバックグラウンドでの通知");
        });
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The timer's elapsed time is not needed. The unit is read from the settings at each showing, so a
// changed value takes effect next time.
void TitleScene::showIS(float /*elapsed*/) {
    InterstitialBridge::showIS(
        engine::Settings::getInstance()->getString(AdConstants::kMainInterstitialUnitKey));
}
