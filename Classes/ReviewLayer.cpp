/*
 * Shows a closing dialog in one of two forms, chosen in init() and kept in clearType. init() asks
 * DataManager whether the minigame was being played, enables the minigame's start flag if there is
 * one, resets the data and then builds the labels and buttons. The buttons open web pages, ask
 * about another game through a native alert that answers in alertDismissed(), or change the scene.
 * Both scene changes share the leaving flag, so only the first one runs. Taps are reported to
 * analytics, with the play title in the event name except for the sticker button.
 */
#include "ReviewLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "AlertBridge.h"
#include "Common.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "FireBaseBridge.h"
#include "GameScene.h"
#include "MenuItemScale.h"
#include "NativeBridge.h"
#include "ScreenSettings.h"
#include "TitleScene.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/platform/Device.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
const engine::Color3B kOrange(255, 127, 0);

// Common::localize returns the text for the current language, so getting the second one back means
// Japanese.
bool isJapanese() {
    return Common::localize("en", "ja") == "ja";
}

}  // namespace

ReviewLayer* ReviewLayer::create() {
    return engine::createAutoreleased<ReviewLayer>();
}

ReviewLayer::~ReviewLayer() {
    engine::log("レビューレイヤーを解放する");
}

ClearType ReviewLayer::getClearType() const {
    return clearType;
}

void ReviewLayer::setClearType(ClearType type) {
    clearType = type;
}

bool ReviewLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 200)))
        return false;
    DataManager* data = DataManager::sharedManager();
    // The form is settled first: createLabel() and createMenu() read clearType, and the question
    // is asked before resetAllData() touches the play data.
    if (data->isPlayingMinigame()) {
        setClearType(ClearTypeMinigame);
        sendEvent("AfterMinigame_%s");
    } else {
        const int startFlag = engine::valueAt(data->getMiniGameData(), "startFlagID").asInt();
        if (startFlag >= 1) {
            setClearType(ClearTypeMainGame);
            data->setEnableFlag(startFlag);
        } else {
            // Without a minigame there is nothing to release: the dialog leads home instead of
            // into the finished game again.
            engine::log("ミニゲームがありません");
            setClearType(ClearTypeMinigame);
        }
        // Named after the game just finished, so it is sent even when clearType became
        // ClearTypeMinigame above for want of a minigame.
        sendEvent("AfterGame_%s");
    }
    data->resetAllData(false);
    createListener();
    createLabel();
    createMenu();
    return true;
}

// The format must hold exactly one %s, which the play title replaces. The buffer also counts the
// two characters of %s, so the name fits: "AfterGame_%s" with the title "abc" reserves 12 + 3 + 1
// = 16 bytes and uses 14.
void ReviewLayer::sendEvent(const char* format) {
    const std::string title = EscapeDataManager::getInstance()->getPlayTitleName();
    std::vector<char> name(std::strlen(format) + title.size() + 1);
    std::snprintf(name.data(), name.size(), format, title.c_str());
    FireBaseBridge::getInstance()->analyticsWithName(name.data());
}

void ReviewLayer::createListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Claiming each touch, with swallowing on, keeps taps beside the buttons from reaching the
    // scene under the dialog.
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void ReviewLayer::createLabel() {
    const engine::Size size = getContentSize();
    const bool mainGame = clearType == ClearTypeMainGame;
    const std::string title = mainGame ? Common::localize("New game!", "ミニゲーム解放!")
                                       : Common::localize("Please", "開発者からのお願い");
    const std::string message =
        DataManager::sharedManager()->getSystemMessage(mainGame ? "released_minigame" : "please_review");
    // The font is 3% of the layer's height but at least 37.5: a height of 1000 would give 30 and
    // is raised, while 2000 gives 60. A label that cannot be created is left out and the dialog
    // still opens.
    if (auto* titleLabel = engine::Label::createWithTTF(title, kFont, std::max(size.height * 0.03f, 37.5f))) {
        titleLabel->setTextColor(engine::Color4B::WHITE);
        titleLabel->setPosition(size.width / 2, size.height * 0.65f);
        addChild(titleLabel);
    }
    if (auto* messageLabel = engine::Label::createWithTTF(message, Common::getUsableFontPath(kFont),
                                                          std::max(size.height * 0.03f, 30.0f))) {
        messageLabel->setMaxLineWidth(size.width * 0.8f);
        messageLabel->setTextColor(engine::Color4B::WHITE);
        messageLabel->setPosition(size.width / 2, size.height / 2);
        addChild(messageLabel);
    }
}

namespace {

// A sprite without a picture, given a colour and a rectangle, serves as a flat button face. It is
// passed for both the normal and the pressed state, so the two share one label.
engine::MenuItem* makeButton(const std::string& text, const engine::Color3B& face,
                             const engine::Size& buttonSize, float fontSize, std::function<void()> onTap) {
    auto* sprite = engine::Sprite::create();
    sprite->setColor(face);
    sprite->setTextureRect(engine::Rect(0, 0, buttonSize.width, buttonSize.height));
    if (auto* label = engine::Label::createWithTTF(text, Common::getUsableFontPath(kFont), fontSize,
                                                   engine::Size::ZERO, engine::TextHAlignment::CENTER)) {
        label->setPosition(buttonSize.width / 2, buttonSize.height / 2);
        sprite->addChild(label);
    }
    return MenuItemScale::create(sprite, sprite, [onTap = std::move(onTap)](engine::Ref*) { onTap(); });
}

// The place is the middle of the row: the menu lines its items up around its own position.
engine::Menu* makeRow(const std::vector<engine::MenuItem*>& buttons, const engine::Vec2& place,
                      float padding) {
    auto* menu = engine::Menu::createWithArray(buttons);
    menu->alignItemsHorizontallyWithPadding(padding);
    menu->setPosition(place);
    return menu;
}

}  // namespace

void ReviewLayer::createMenu() {
    if (clearType == ClearTypeMainGame)
        createMainGameMenu();
    else
        createMinigameMenu();
}

void ReviewLayer::createMainGameMenu() {
    const engine::Size size = getContentSize();
    // Sizes follow the layer's width: at 1000 wide a button is 300 by 100 with a font size of 40,
    // and a banner 100 high puts the row at y = 100 + 2 * 100 = 300.
    const engine::Size button(size.width * 0.3f, size.width * 0.1f);
    const float fontSize = size.width * 0.04f;
    const float bannerHeight = Common::returnBannerSizeWithFit();
    DataManager* data = DataManager::sharedManager();
    auto* review = makeButton(data->getSystemMessage("review"), Common::getColorFromHex("36ade0"), button,
                              fontSize, [this] {
                                  // Leaves the dialog open and does not set leaving, so the player
                                  // can still start the minigame afterwards.
                                  engine::Device::getInstance()->openURL(ScreenSettings::reviewLink());
                                  sendEvent("AfterGame_Review_%s");
                              });
    review->setTag(0);
    auto* play = makeButton("PLAY GAME", kOrange, button, fontSize, [this] { playMinigame(); });
    play->setTag(1);
    addChild(makeRow({review, play}, engine::Vec2(size.width / 2, bannerHeight + 2 * button.height),
                     kButtonPadding));
}

void ReviewLayer::createMinigameMenu() {
    const engine::Size size = getContentSize();
    const engine::Size button(size.width * 0.3f, size.width * 0.1f);
    const float fontSize = size.width * 0.04f;
    const float bannerHeight = Common::returnBannerSizeWithFit();
    DataManager* data = DataManager::sharedManager();

    // Rows are stacked upward from the banner, the upper ones 1.25 button heights apart. With a
    // width of 1000 and a banner of 100 they sit at y = 200, 325 and 450, which leaves 25 between
    // buttons 100 high.
    const float firstRowY = bannerHeight + button.height;
    auto* review = makeButton(data->getSystemMessage("review"), kOrange, button, fontSize, [this] {
        engine::Device::getInstance()->openURL(ScreenSettings::reviewLink());
        sendEvent("AfterMiniGame_Review_%s");
    });
    auto* home = makeButton(data->getSystemMessage("back_to_home"), Common::getColorFromHex("36ade0"), button,
                            fontSize, [this] { backToTitle(); });
    addChild(makeRow({review, home}, engine::Vec2(size.width / 2, firstRowY), kButtonPadding));

    const float secondRowY = firstRowY + 1.25f * button.height;
    auto* checkNew = makeButton(data->getSystemMessage("check_new"), kOrange, button, fontSize, [this] {
        NativeBridge::openUrl(
            Common::localizeURL(ScreenSettings::get(ScreenSettings::kEscapeGamesPageKey)).c_str());
        sendEvent("AfterMiniGame_CheckNew_%s");
    });
    auto* selfAd = makeButton("???", kOrange, button, fontSize, [this] {
        sendEvent("AfterMiniGame_SelfAd_%s");
        showOtherGameAlert();
    });
    addChild(makeRow({checkNew, selfAd}, engine::Vec2(size.width / 2, secondRowY), kButtonPadding));

    // The sticker row is for Japanese only; other languages end with two rows.
    if (!isJapanese())
        return;
    // Above the second row, as far from it as the second row is from the first.
    auto* stickers = makeButton(
        ScreenSettings::get(ScreenSettings::kLineStickerButtonKey), Common::getColorFromHex("1dcd00"),
        engine::Size(button.width * 2, button.height), fontSize, [] {
            NativeBridge::openUrl(
                Common::localizeURL(ScreenSettings::get(ScreenSettings::kLineStickerShopKey)).c_str());
            FireBaseBridge::getInstance()->analyticsWithName("AfterMiniGame_LINE");
        });
    addChild(makeRow({stickers}, engine::Vec2(size.width / 2, secondRowY + 1.25f * button.height),
                     kButtonPadding));
}

void ReviewLayer::playMinigame() {
    if (leaving)
        return;
    // Set before the work starts, so a second tap during the fade neither loads the data again nor
    // replaces the scene twice.
    leaving = true;
    Common::stopBgm();
    // Must come before GameScene::createScene(), so that the new scene is built on the loaded
    // data.
    DataManager::sharedManager()->loadAllData();
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeToMinigame, GameScene::createScene(), engine::Color3B::WHITE));
    sendEvent("AfterGame_StartMinigame_%s");
}

void ReviewLayer::backToTitle() {
    if (leaving)
        return;
    leaving = true;
    Common::stopBgm();
    sendEvent("AfterMiniGame_BackToTitle_%s");
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeToTitle, TitleScene::createScene(), engine::Color3B::WHITE));
}

// Opens no page itself: the answer comes back through alertDismissed() with the same tag.
void ReviewLayer::showOtherGameAlert() {
    const std::string message = DataManager::sharedManager()->getSystemMessage("check_quillmarsh");
    const std::string yes = Common::localize("Yes", "行ってみる", "是", "是", "네");
    const std::string no = Common::localize("No", "行かない", "不是", "不是", "아니요");
    native_plugin::AlertBridge::showAlert(this, kOtherGameAlertTag, "", message.c_str(), yes.c_str(),
                                          no.c_str(), nullptr);
}

void ReviewLayer::alertDismissed(int tag, int buttonIndex) {
    // Button 0 is the first text passed to showAlert(), the yes. Other buttons and answers with
    // another tag do nothing here.
    if (tag == kOtherGameAlertTag && buttonIndex == 0)
        NativeBridge::openUrl(ScreenSettings::otherGameLink().c_str());
}
