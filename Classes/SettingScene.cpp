#include "SettingScene.h"

#include <string>
#include <vector>

#include "AdConstants.h"
#include "AdfurikunNativeManager.h"
#include "Common.h"
#include "ConfirmAlertLayer.h"
#include "CustomDirector.h"
#include "DataManager.h"
#include "DescriptionLayer.h"
#include "EscapeLoadingScene.h"
#include "HintLayer.h"
#include "MenuItemScale.h"
#include "PromoteHintLayer.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
constexpr const char* kHintLayerKey = "create_hint_layer";

// A black rectangle that needs no picture file; opacity 0 is invisible and 255 solid.
engine::Sprite* plainSprite(float width, float height, uint8_t opacity) {
    auto* sprite = engine::Sprite::create();
    sprite->setTextureRect(engine::Rect(0, 0, width, height));
    sprite->setColor(engine::Color3B::BLACK);
    sprite->setOpacity(opacity);
    return sprite;
}

}  // namespace

engine::Scene* SettingScene::createScene() {
    auto* scene = engine::Scene::create();
    // When the layer cannot be made, the caller still gets a scene, only an empty one.
    if (auto* layer = SettingScene::create())
        scene->addChild(layer);
    return scene;
}

SettingScene* SettingScene::create() {
    return engine::createAutoreleased<SettingScene>();
}

SettingScene::~SettingScene() {
    engine::log("セッティングシーンを解放します。");
    // A video may still close after the menu is gone (its touches come back before it starts).
    if (RewardMovieManager::manager && RewardMovieManager::manager->getDelegate() == this)
        RewardMovieManager::manager->setDelegate(nullptr);
}

bool SettingScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255)))
        return false;
    createMenues();
    return true;
}

void SettingScene::createMenues() {
    const engine::Size size = getContentSize();
    const float W = size.width;
    const float H = size.height;

    if (auto* room = engine::Sprite::createWithSpriteFrameName("room_image.png")) {
        // Fits the picture to the screen's width; its height follows in proportion and may be more
        // or less than the screen's.
        room->setScale(W / room->getContentSize().width);
        room->setPosition(W / 2, H / 2);
        room->setOpacity(200);
        addChild(room);
    }
    auto* band = plainSprite(W, H * 0.15f, 150);
    band->setPosition(W / 2, H * 0.8f);
    addChild(band);
    if (auto* title = engine::Sprite::createWithSpriteFrameName("title.png")) {
        title->setScale(H * 0.15f / title->getContentSize().height);
        title->setPosition(band->getPosition());
        addChild(title);
    }

    const float panelHeight = H * 0.3f;
    auto* panel = plainSprite(W, panelHeight, 100);
    panel->setPosition(W / 2, H * 0.25f);
    addChild(panel);
    // From here on positions are relative to the panel's lower-left corner, since the label and
    // the menu are its children.
    const float labelY = panelHeight * 0.8f;
    if (auto* label = engine::Label::createWithTTF("MENU", kFont, panelHeight / 8)) {
        label->setPosition(W / 2, labelY);
        panel->addChild(label);
    }

    std::vector<engine::MenuItem*> items;
    if (auto* back = engine::Sprite::createWithSpriteFrameName("backButton.png")) {
        backButton = MenuItemScale::create(back, back, [this](engine::Ref*) { onBack(); });
        backButton->setScale(panelHeight * 0.33f / back->getContentSize().height);
        backButton->setPosition(W - panelHeight * 0.33f, labelY);
        items.push_back(backButton);
    }
    // The place in this list becomes the button's tag, so the order must match ButtonTag: 0 is the
    // hint, 1 the help.
    const std::vector<std::string> frames = {"hint.png", "help.png"};
    const auto n = static_cast<float>(frames.size());
    const float buttonSize = W / 5;
    // Spreads the buttons with equal gaps, also at both edges. With W = 500 and two buttons of 100
    // the gap is (500 - 200) / 3 = 100, and the centres lie at 150 and 350.
    const float gap = (W - n * buttonSize) / (n + 1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        auto* picture = engine::Sprite::createWithSpriteFrameName(frames[i]);
        // A missing picture leaves its slot empty; the other button keeps its place and tag, as
        // both come from the index.
        if (!picture)
            continue;
        auto* button =
            MenuItemScale::create(picture, picture, [this](engine::Ref* sender) { onButton(sender); });
        button->setTag(static_cast<int>(i));
        button->setScale(buttonSize / picture->getContentSize().height);
        button->setPosition(buttonSize / 2 + gap + static_cast<float>(i) * (gap + buttonSize),
                            panelHeight * 0.4f);
        items.push_back(button);
    }
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    panel->addChild(menu);
}

void SettingScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    // Waiting for the end of the transition keeps the ad off the screen while the menu fades in.
    showPanelAd();
}

void SettingScene::showPanelAd() {
    const engine::Size size = getContentSize();
    const float H = size.height;
    // Half as wide as H and 0.3 of H high: 500 by 300 for H = 1000, times the layer's own scale.
    const engine::Size adSize(H * 0.3f / 0.6f * getScaleX(), H * 0.3f * getScaleY());
    // Centred, with the upper edge at 0.7125 H. An ad 0.3 H high then reaches down to 0.4125 H and
    // leaves 0.0125 H free both to the panel, which ends at 0.4 H, and to the title band, which
    // starts at 0.725 H.
    const engine::Vec2 corner =
        convertToWorldSpace(engine::Vec2((size.width - adSize.width) / 2, H * 0.7125f));
    const float screenHeight = engine::Director::getInstance()->getWinSize().height;
    const std::string panelID = engine::Settings::getInstance()->getString(AdConstants::kMenuPanelUnitKey);
    // The scene measures y upward from the bottom, the ad call downward from the top, hence the
    // subtraction.
    AdfurikunNativeManager::getInstance()->showNativeAd(
        panelID.c_str(), engine::Vec2(corner.x, screenHeight - corner.y), adSize);
}

void SettingScene::onBack() {
    Common::playClick();
    // One pop per menu: a second tap during the fade would pop the play scene too.
    if (backButton)
        backButton->setEnabled(false);
    engine::CustomDirector::popSceneWithTransition<engine::TransitionFade>(kPopFade);
    // Popping the scene does not remove the ad, so it is taken away separately.
    AdfurikunNativeManager::getInstance()->hideNativeAd();
}

void SettingScene::quitGame(bool backOnly) {
    // onBack plays the click itself, so this branch returns before the one below.
    if (backOnly) {
        onBack();
        return;
    }
    Common::playClick();
    auto* notice = ConfirmAlertLayer::create(
        ConfirmAlertTypeCloseAndOK, DataManager::sharedManager()->getSystemMessage("interrupt_game"),
        [this](engine::Ref* sender) {
            // Button 0 means staying in the menu, so the ad hidden below comes back.
            if (static_cast<CustomAlert*>(sender)->getSelectedButtonNum() == 0) {
                showPanelAd();
                return;
            }
            engine::Director* director = engine::Director::getInstance();
            // Takes this menu off first, so that the replacement hits the play scene beneath it
            // and not the menu.
            director->popScene();
            director->replaceScene(engine::TransitionFade::create(
                kPopFade, EscapeLoadingScene::createScene(LoadingTypeQuitGame), engine::Color3B::WHITE));
        });
    if (notice)
        addChild(notice);
    AdfurikunNativeManager::getInstance()->hideNativeAd();
}

void SettingScene::onButton(engine::Ref* sender) {
    // Gives the overlays a clear screen; their call-backs show the ad again.
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    Common::playClick();
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case ButtonHint:
            showHintLayer();
            break;
        case ButtonHelp:
            if (auto* description = DescriptionLayer::create(
                    [this](engine::Ref*) {
                        engine::log("やり方説明を閉じました");
                        showPanelAd();
                    },
                    kHelpOpacity))
                addChild(description);
            break;
        default:
            break;
    }
}

void SettingScene::showHintLayer() {
    auto* offer = PromoteHintLayer::create([this](engine::Ref* sender) {
        auto* alert = static_cast<PromoteHintLayer*>(sender);
        // Cancelling leads back to the bare menu. In the other case the ad stays hidden, because
        // the hint layer follows and restores it when closed.
        if (alert->getIsTapCancel()) {
            showPanelAd();
            return;
        }
        const int button = alert->getSelectedButtonNum();
        engine::log("押されたボタンは%dです。", button);
        // Only a note of the choice: the released index changes in didCloseRewardMovie, after a
        // movie has earned it.
        DataManager::sharedManager()->setTemporaryHintIndex(button);
        scheduleHintLayer();
    });
    if (offer)
        addChild(offer);
}

void SettingScene::scheduleHintLayer() {
    // The next frame, outside the offer's own call-back.
    scheduleOnce([this](float elapsed) { createHintLayer(elapsed); }, 0, kHintLayerKey);
}

void SettingScene::createHintLayer(float /*elapsed*/) {
    if (auto* hint = HintLayer::create([this](engine::Ref*) { showPanelAd(); }))
        addChild(hint);
}

void SettingScene::didCloseRewardMovie(bool rewarded) {
    engine::log("動画の表示が終了しました。");
    // Done before the outcome is looked at, so the manager lets go of this scene after a failed
    // movie too.
    RewardMovieManager::sharedManager()->setDelegate(nullptr);
    if (!rewarded) {
        engine::log("失敗");
        return;
    }
    DataManager* data = DataManager::sharedManager();
    // Turns the noted choice into a released hint. It must come before the hint layer is
    // scheduled, so that the layer is built with the new state in place.
    data->setReleasedHintIndex(data->getTemporaryHintIndex());
    data->record(RecordTypeHint);
    scheduleHintLayer();
}
