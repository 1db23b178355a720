#include "ClearScene.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "AdfurikunNativeManager.h"
#include "Common.h"
#include "ContentsAlert.h"
#include "CustomAlert.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "FireBaseBridge.h"
#include "MenuItemScale.h"
#include "NativeBridge.h"
#include "ReviewLayer.h"
#include "RoomScripts.h"
#include "ScreenSettings.h"
#include "StarReviewLayer.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
const engine::Color3B kOrange(255, 127, 0);
// createParticle builds one particle system per entry, so a colour added here also adds a whole
// system's worth of particles.
constexpr std::array<const char*, 6> kConfettiColors = {"3681a8", "dd7672", "1da481",
                                                        "6db134", "f0a85c", "d3146c"};
// The index in this list becomes the button's tag, and onShare reads that tag as a ShareTag. The
// order must therefore stay Twitter, Facebook, LINE.
constexpr std::array<const char*, 3> kShareFiles = {"twitter.png", "facebook.png", "line.png"};

// Fills a pattern holding a single "%s". The two bytes of "%s" vanish in the result, so pattern
// length plus text length plus one always leaves room for the terminator: "Hi %s" with "Bob"
// reserves 9 bytes and needs 7. A second placeholder would read an argument that is not passed.
std::string format(const char* pattern, const std::string& a) {
    std::vector<char> text(pattern ? std::strlen(pattern) + a.size() + 1 : 1);
    std::snprintf(text.data(), text.size(), pattern, a.c_str());
    return text.data();
}

}  // namespace

engine::Scene* ClearScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = ClearScene::create())
        scene->addChild(layer);
    return scene;
}

ClearScene* ClearScene::create() {
    return engine::createAutoreleased<ClearScene>();
}

ClearScene::~ClearScene() {
    engine::log("クリアシーンを解放します。");
}

bool ClearScene::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(255, 255, 255, 255)))
        return false;
    // Set before the buttons exist, so that a tap on them is accepted from the start.
    armed = true;
    DataManager::sharedManager()->record(RecordTypeStop);
    createSuccessObject();
    createNextButton();
    createShareMenu();
    createParticle();
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    return true;
}

void ClearScene::onEnterTransitionDidFinish() {
    engine::LayerColor::onEnterTransitionDidFinish();
    Common::playSE("clap.mp3");
}

// Splits the seconds by integer division; the minutes are the total minutes less those already
// counted as hours. For 3725 seconds that is 1 hour, 62 - 60 = 2 minutes and 5 seconds, giving
// "Time 01:02:05". From 100 hours on, the hour field simply grows wider.
std::string ClearScene::recordText(int seconds, int hints) {
    char text[96];
    std::snprintf(text, sizeof text, "Time %02d:%02d:%02d\nHint     %d", seconds / 3600,
                  seconds / 60 - (seconds / 3600) * 60, seconds % 60, hints);
    return text;
}

void ClearScene::createSuccessObject() {
    const engine::Size size = getContentSize();
    auto* picture = engine::Sprite::createWithSpriteFrameName("room_image_1.png");
    if (!picture)
        return;
    const engine::Size pictureSize = picture->getContentSize();
    picture->setScale(size.height * 0.4f / pictureSize.height);
    picture->setPosition(size.width / 2, size.height * 0.65f);
    addChild(picture);

    const std::string title = EscapeDataManager::getInstance()->getPlayTitleName();
    engine::log("クリアタイトルの名前は%s", title.c_str());
    RoomScripts::clearAction("clear", picture, title);

    if (auto* congratulations =
            engine::Label::createWithTTF("Congratulations!", kFont, pictureSize.height * 0.125f)) {
        congratulations->setTextColor(engine::Color4B::BLACK);
        congratulations->setPosition(pictureSize.width / 2,
                                     pictureSize.height + congratulations->getContentSize().height / 2);
        picture->addChild(congratulations);
    }

    DataManager* data = DataManager::sharedManager();
    const std::string text =
        recordText(data->getRecordData(RecordTypeStart).asInt(), data->getRecordData(RecordTypeHint).asInt());
    if (auto* record = engine::Label::createWithTTF(text, kFont, pictureSize.height * 0.1f)) {
        record->setTextColor(engine::Color4B::BLACK);
        record->setAlignment(engine::TextHAlignment::LEFT);
        record->setPosition(pictureSize.width / 2, -0.75f * record->getContentSize().height);
        picture->addChild(record);
    }
}

void ClearScene::createParticle() {
    const engine::Size size = getContentSize();
    for (const char* hex : kConfettiColors) {
        auto* confetti = engine::ParticleSystemQuad::create("particle_texture.plist");
        if (!confetti)
            continue;
        const engine::Color4F color(Common::getColorFromHex(hex), 1);
        const float startSize = size.width * 0.035f;
        // The system takes itself off the layer once its particles are gone, so nothing here keeps
        // a pointer to it.
        confetti->setAutoRemoveOnFinish(true);
        confetti->resetSystem();
        confetti->setStartSize(startSize);
        confetti->setStartSizeVar(size.width * 0.005f);
        confetti->setEndSize(startSize);
        confetti->setSpeed(size.height * 0.2f);
        // Starting one particle size above the upper edge keeps the confetti from popping up in
        // view. The spread of 0.8 of the width to either side of the middle reaches from -0.3 to
        // 1.3 widths, so the corners are covered as well.
        confetti->setPosition(size.width / 2, size.height + startSize);
        confetti->setPosVar(engine::Vec2(size.width * 0.8f, 0));
        // Equal start and end colours, like the equal sizes above, keep a piece from fading or
        // shrinking as it falls.
        confetti->setStartColor(color);
        confetti->setEndColor(color);
        addChild(confetti);
    }
}

void ClearScene::createNextButton() {
    const engine::Size size = getContentSize();
    auto* face = engine::Sprite::create();
    face->setColor(kOrange);
    face->setName("next");
    // The sprite has no picture, so this rectangle gives the button its size and the orange colour
    // fills it. It must come before the label, which is centred by the content size.
    face->setTextureRect(engine::Rect(0, 0, size.width * 0.4f, size.width * 0.1f));
    if (auto* label = engine::Label::createWithTTF("NEXT!", kFont, size.width * 0.05f, engine::Size::ZERO,
                                                   engine::TextHAlignment::CENTER)) {
        label->setPosition(face->getContentSize().width / 2, face->getContentSize().height / 2);
        face->addChild(label);
    }
    auto* button = MenuItemScale::create(face, face, [this](engine::Ref*) { onNext(); });
    auto* menu = engine::Menu::createWithItem(button);
    menu->setPosition(size.width / 2, size.height * 0.275f);
    addChild(menu);
}

// Chooses the road by the kind of game. In the ordinary case the review layer is added first and
// the platform's review request follows, its answer being ignored here.
void ClearScene::onNext() {
    if (!armed)
        return;
    if (DataManager::sharedManager()->isPlayingMinigame()) {
        showCollectionOffer();
        return;
    }
    showReviewLayer();
    NativeBridge::requestReview();
}

void ClearScene::showCollectionOffer() {
    // Five texts are given in the order English, Japanese, simplified Chinese, traditional Chinese
    // and Korean.
    const std::string message = Common::localize(
        "You can enjoy checking and playing new escape games with one application. Please try it if you "
        "like!",
        "新作脱出ゲームの確認やプレイが一つのアプリでお楽しみいただけます。宜しければお試しくださいませ！",
        "你可以享受检查和玩一个应用程序新的逃生游戏。 请尝试，如果你喜欢！",
        "您可以享受檢查和玩一個應用程序新的逃生遊戲。 請嘗試，如果你喜歡！",
        "하나의 응용 프로그램으로 새로운 탈출 게임을 확인하고 재생할 수 있습니다. 원하는 경우 "
        "사용해보십시오!");
    const std::string title = "\"" + ScreenSettings::get(ScreenSettings::kAppDisplayTitleKey) + "\"";
    auto* offer = ContentsAlert::create(
        ScreenSettings::get(ScreenSettings::kCollectionAppPictureKey), title, message, {"NO", "YES"},
        [this](engine::Ref* sender) {
            // Button 0 is "NO" and goes on at once. "YES" continues below.
            if (static_cast<CustomAlert*>(sender)->getSelectedButtonNum() == 0) {
                showReviewLayer();
                return;
            }
            // Nothing in this class sets the flag again, so after "YES" both NEXT and the share
            // buttons stay without effect while the link opens and the delay runs.
            armed = false;
            engine::Device::getInstance()->openURL(ScreenSettings::get(ScreenSettings::kOtherAppsLinkKey));
            runAction(engine::Sequence::create(engine::DelayTime::create(kReviewDelayAfterOffer),
                                               engine::CallFunc::create([this] { showReviewLayer(); })));
        });
    if (offer)
        addChild(offer);
}

void ClearScene::showReviewLayer() {
    if (auto* review = ReviewLayer::create())
        addChild(review);
}

int ClearScene::closedStarReviews = 0;

void ClearScene::showStarReviewLayer() {
    if (auto* stars = StarReviewLayer::create()) {
        stars->setDelegate(this);
        addChild(stars);
    }
}

// The order of the conditions matters: the store review is requested only for a rating of at least
// 4 and a count divisible by 4, since || stops at the first true part. The count rises afterwards,
// so the first closing (0) and the fifth (4) qualify. If the request answers true, the review
// layer follows; if false, the app's own question may take its place.
void ClearScene::didClosedStarsReviewLayer() {
    const int rating = DataManager::sharedManager()->getPlayTitleRecordData("recordreview").asInt();
    engine::log("レビューするか%dffff%d", rating, closedStarReviews);
    if (rating < 4 || closedStarReviews % 4 != 0 || NativeBridge::requestReview()) {
        showReviewLayer();
    } else if (!engine::UserDefault::getInstance()->getBoolForKey("Review")) {
        showAppReviewRequest();
    }
    ++closedStarReviews;
}

void ClearScene::showAppReviewRequest() {
    const std::string appName = ScreenSettings::get(ScreenSettings::kAppDisplayTitleKey);
    const std::string title = Common::localize("Please", "お願い", "请", "請", "부탁");
    const std::string message = Common::localize(
        "How was the application? If you do not mind, please evaluate the application as well.",
        "\"" + appName + "\"はいかがでしたか？よろしければアプリにも評価をお願いいたします。",
        "应用程序如何？ 如果您不介意，请评估该应用程序。", "應用程序如何？ 如果您不介意，請評估該應用程序。",
        "응용 프로그램은 어땠습니까? 괜찮 으시면 앱도 평가를 부탁드립니다.");
    auto* alert = CustomAlert::create(title, message, {"CLOSE", "OK"}, [this](engine::Ref* sender) {
        if (static_cast<CustomAlert*>(sender)->getSelectedButtonNum() == 1) {
            const std::string url = Common::getReviewUrl();
            engine::log("レビューするURLは「%s」", url.c_str());
            engine::Device::getInstance()->openURL(url);
            // Remembered in the user defaults, so didClosedStarsReviewLayer does not put the
            // question again, even after a restart.
            engine::UserDefault::getInstance()->setBoolForKey("Review", true);
        }
        // Reached with both buttons, so the player gets to the review layer whatever the answer.
        showReviewLayer();
    });
    if (!alert)
        return;
    alert->setCloseDuration(0.5f);
    addChild(alert);
}

void ClearScene::createShareMenu() {
    const engine::Size size = getContentSize();
    const float s = size.height * 0.08f;
    std::vector<engine::MenuItem*> items;
    for (std::size_t tag = 0; tag < kShareFiles.size(); ++tag) {
        auto* normal = engine::Sprite::create(kShareFiles[tag]);
        auto* pressed = engine::Sprite::create(kShareFiles[tag]);
        // A missing picture drops its button alone. The others keep their proper tags, because the
        // tag is the loop index and not the position in items.
        if (!normal || !pressed)
            continue;
        pressed->setOpacity(200);
        auto* item =
            engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { onShare(sender); });
        item->setTag(static_cast<int>(tag));
        // Brings icons of different sizes to the common height s, 8% of the screen. The check
        // avoids dividing by zero for an empty picture.
        if (item->getBoundingBox().size.height > 0)
            item->setScale(s / item->getBoundingBox().size.height);
        items.push_back(item);
    }
    auto* menu = engine::Menu::createWithArray(items);
    menu->setPosition(size.width / 2, Common::returnBannerSizeWithFit() + s);
    menu->alignItemsHorizontallyWithPadding(s * 0.25f);
    addChild(menu);
}

std::string ClearScene::shareText() {
    DataManager* data = DataManager::sharedManager();
    // The temporary pattern string lives until the end of this full expression, and format returns
    // its own copy, so no pointer outlives it.
    const std::string firstLine =
        format(Common::localize("%s！", "「%s」からの脱出成功！").c_str(), data->getAppName());
    const std::string iosLink = ScreenSettings::get(ScreenSettings::kStoreLinkIOSKey);
    const std::string androidLink = ScreenSettings::get(ScreenSettings::kStoreLinkAndroidKey);
    const std::string escape = Common::localize("Escape", "脱出ゲーム");
    const std::string maker = Common::localize(ScreenSettings::get(ScreenSettings::kMakerHashTagKey),
                                               ScreenSettings::get(ScreenSettings::kMakerHashTagJapaneseKey));
    return firstLine + "\niOS:" + iosLink + "\nand:" + androidLink + "\n\n#" + escape + " #" +
           data->getHashTag() + " #" + maker;
}

void ClearScene::onShare(engine::Ref* sender) {
    if (!armed)
        return;
    const std::string text = shareText();
    FireBaseBridge* analytics = FireBaseBridge::getInstance();
    // The cast relies on the sender being a menu item from createShareMenu. LINE goes through its
    // own bridge call and gets the text without an image, unlike the other two.
    switch (static_cast<engine::Node*>(sender)->getTag()) {
        case ShareTwitter:
            Common::shareWithImage(text, ShareTypeTwitter);
            analytics->analyticsWithName("Share_twitter");
            break;
        case ShareFacebook:
            Common::shareWithImage(text, ShareTypeFacebook);
            analytics->analyticsWithName("Share_facebook");
            break;
        case ShareLine:
            NativeBridge::openWithLINEText(text);
            analytics->analyticsWithName("Share_line");
            break;
        default:
            break;
    }
}
