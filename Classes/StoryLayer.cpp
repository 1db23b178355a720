#include "StoryLayer.h"

#include "AdfurikunNativeManager.h"
#include "Common.h"
#include "DataManager.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kCutInName = "CutIn";
constexpr int kLayerZOrder = 999;
constexpr int kLabelZOrder = 2;
constexpr float kAppearSeconds = 0.5f;
constexpr float kRemoveSeconds = 0.3f;
constexpr float kAfterViewChangeSeconds = 1.0f;
constexpr uint8_t kShownOpacity = 180;

// Only the view numbers that the title describes can be switched to; anything else would leave
// the play scene without a view.
bool isDescribedView(int backID) {
    if (backID <= 0)
        return false;
    // The views are keyed by their number as text, so view 12 is looked up as "12".
    const engine::ValueMap views = DataManager::sharedManager()->getPlistMapWithKey("back.plist");
    return !engine::valueAt(views, std::to_string(backID)).isNull();
}

}  // namespace

StoryLayer* StoryLayer::create(std::string storyKey, ClosedCallback closed) {
    // The code chosen here is the key into each entry's "texts" map, so the story data has to use
    // these same five codes.
    const std::string language = Common::localize("en", "ja", "ch", "tw", "ko");
    DataManager* data = DataManager::sharedManager();
    std::vector<Message> messages;
    for (const engine::Value& entry : data->getStoryData(storyKey)) {
        Message message;
        // Stories from the data are shown as bands; the full-screen form is reached only through
        // messages that a caller builds with type 0.
        message.type = 1;
        message.text = entry["texts"][language].asString();
        message.backColor = data->getColorCodeData(entry["backColorCode"].asString());
        message.textColor = data->getColorCodeData(entry["textColorCode"].asString());
        message.soundName = entry["soundName"].asString();
        message.backId = entry["backId"].asString();
        messages.push_back(std::move(message));
    }
    // An empty story still yields a layer, which closes itself and runs the callback, so the
    // caller's flow goes on.
    if (messages.empty())
        engine::log("StoryLayer: story \"%s\" has no messages", storyKey.c_str());
    return create(std::move(messages), std::move(closed));
}

StoryLayer* StoryLayer::create(std::vector<Message> messages, ClosedCallback closed) {
    return create(0, std::move(messages), std::move(closed));
}

StoryLayer* StoryLayer::create(float delay, std::vector<Message> messages, ClosedCallback closed) {
    // The lambda moves the arguments out through references, so it has to run during this call and
    // only once.
    return engine::createAutoreleasedWith<StoryLayer>(
        [&](StoryLayer& layer) { return layer.init(delay, std::move(messages), std::move(closed)); });
}

bool StoryLayer::init(float wait, std::vector<Message> story, ClosedCallback closed) {
    if (!initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    setCanClose(false);
    setEndDelay(false);
    setLocalZOrder(kLayerZOrder);
    addTouchListener();
    closedCallback = std::move(closed);
    messageIndex = 0;
    messages = std::move(story);
    delay = wait;
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    // Closing directly from here would run the callback before create has returned the layer and
    // before it has a parent to be removed from. As an action, the close waits until the layer
    // runs in a scene.
    if (messages.empty()) {
        // Nothing to show: end as soon as the layer is on screen, so that the caller goes on.
        runAction(engine::CallFunc::create([this] { close(); }));
        return true;
    }
    show();
    return true;
}

bool StoryLayer::getCanClose() const {
    return canClose;
}

void StoryLayer::setCanClose(bool value) {
    canClose = value;
}

bool StoryLayer::getEndDelay() const {
    return endDelay;
}

void StoryLayer::setEndDelay(bool value) {
    endDelay = value;
}

StoryLayer::~StoryLayer() {
    engine::log("ストーリーレイヤーを解放します。");
}

// The count is the number of messages dismissed so far: setReplace(2, 14) switches to view 14 on
// the tap that dismisses the second message. A count of 0 never matches, because the index is
// raised before the lookup, and a second call with the same count replaces the first.
void StoryLayer::setReplace(int afterCount, int back) {
    replaceMap[std::to_string(afterCount)] = engine::Value(back);
}

void StoryLayer::show() {
    const Message message = messages.at(messageIndex);
    messageType = message.type;
    messageText = message.text;
    Common::playSE(message.soundName.c_str());
    backColor = Common::getColorFromHex(message.backColor.empty() ? "000000" : message.backColor);
    textColor = engine::Color4B(
        Common::getColorFromHex(message.textColor.empty() ? "ffffff" : message.textColor), 255);
    backId = message.backId;

    std::vector<engine::FiniteTimeAction*> steps;
    if (delay > 0)
        steps.push_back(engine::DelayTime::create(delay));
    if (!backId.empty()) {
        const int backID = static_cast<int>(engine::parseLeadingInteger(backId));
        if (isDescribedView(backID)) {
            steps.push_back(engine::Spawn::create(engine::CallFunc::create([backID] {
                                                      DataManager::sharedManager()->setNowBack(
                                                          backID, ReplaceTypeSlowFade);
                                                  }),
                                                  engine::DelayTime::create(kAfterViewChangeSeconds)));
        } else {
            // The message keeps its timing; only the change to a view the title lacks is left out.
            engine::log("StoryLayer: backId \"%s\" names no view; the view stays", backId.c_str());
            steps.push_back(engine::DelayTime::create(kAfterViewChangeSeconds));
        }
    }
    steps.push_back(engine::CallFunc::create([this] { appear(); }));
    runAction(engine::Sequence::create(steps));
}

void StoryLayer::appear() {
    engine::log("ストーリーのコールバック");
    createMessageLabel();
    // From here on touches are claimed, though a tap does nothing until appearWith has finished
    // its fades.
    setEndDelay(true);
    if (messageType == 0)
        showFullScreen();
    else
        // Only 0 and 1 are made; any other type shows as a band too, so that it can be dismissed.
        showCutIn();
}

// Here the layer's own colour serves as the background, so there is no node to add or remove; it
// stops at 180 of 255, about 70 percent, and the scene stays visible behind it.
void StoryLayer::showFullScreen() {
    appearWith(engine::FadeTo::create(kAppearSeconds, kShownOpacity));
}

// The band is a quarter of the layer's height, 240 on a layer 960 high, and lies across the
// middle. Its name is how removeAnimation finds it again.
void StoryLayer::showCutIn() {
    const engine::Size size = getContentSize();
    auto* band = engine::Sprite::create();
    band->setTextureRect(engine::Rect(0, 0, size.width, size.height * 0.25f));
    band->setPosition(size.width / 2, size.height / 2);
    band->setName(kCutInName);
    band->setColor(backColor);
    band->setOpacity(0);
    addChild(band);

    appearWith(engine::TargetedAction::create(band, engine::FadeTo::create(kAppearSeconds, kShownOpacity)));
}

// The label can be null when its font could not be loaded. The background then fades in alone and
// the message can still be dismissed. Taps count only after the Spawn, once the fades are
// complete.
void StoryLayer::appearWith(engine::FiniteTimeAction* backFade) {
    std::vector<engine::FiniteTimeAction*> fades{backFade};
    if (messageLabel)
        fades.push_back(engine::TargetedAction::create(messageLabel, engine::FadeIn::create(kAppearSeconds)));
    runAction(engine::Sequence::create(engine::Spawn::create(fades),
                                       engine::CallFunc::create([this] { setCanClose(true); })));
}

void StoryLayer::createMessageLabel() {
    const engine::Size size = getContentSize();
    messageLabel = engine::Label::createWithTTF(
        messageText, Common::getUsableFontPath("fonts/TanukiMagic.ttf"), size.height * 0.03f,
        engine::Size::ZERO, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!messageLabel)
        return;
    messageLabel->setTextColor(textColor);
    messageLabel->setMaxLineWidth(size.width * 0.85f);
    messageLabel->setOpacity(0);
    messageLabel->setPosition(size.width / 2, size.height / 2);
    // The higher z-order keeps the text in front of the band, which is added after it.
    addChild(messageLabel, kLabelZOrder);
}

void StoryLayer::removeAnimation() {
    std::vector<engine::FiniteTimeAction*> fades;
    if (messageLabel) {
        fades.push_back(engine::TargetedAction::create(
            messageLabel,
            engine::Sequence::create(engine::FadeOut::create(kRemoveSeconds), engine::RemoveSelf::create())));
        // The label removes itself when its fade ends, so the pointer is dropped now; the next
        // message creates its own label.
        messageLabel = nullptr;
    }
    if (messageType != 0) {
        if (engine::Node* band = getChildByName(kCutInName)) {
            fades.push_back(engine::TargetedAction::create(
                band, engine::Sequence::create(engine::FadeOut::create(kRemoveSeconds),
                                               engine::RemoveSelf::create())));
        }
    } else {
        // The layer only turns transparent again, because it has to stay for the messages that
        // follow.
        fades.push_back(engine::FadeTo::create(kRemoveSeconds, 0));
    }
    runAction(engine::Sequence::create(engine::Spawn::create(fades), engine::CallFunc::create([this] {
                                           engine::log("削除されるのでお知らせ");
                                           // The tap has already raised the index. With two
                                           // messages, the first tap makes it 1 and shows the
                                           // second message; the next makes it 2, equal to the
                                           // size, and closes.
                                           if (messageIndex == static_cast<int>(messages.size()))
                                               close();
                                           else
                                               show();
                                       })));
}

// The callback runs while the layer is still in the scene, so it gets a valid pointer and may add
// another story. It must not destroy the layer, since removeFromParent follows. That call can free
// the layer, so it has to stay the last statement.
void StoryLayer::close() {
    if (closedCallback)
        closedCallback(this);
    removeFromParent();
}

void StoryLayer::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Before the first message appears this returns false and the touch passes on to whatever lies
    // below. Afterwards endDelay stays true, so touches are also swallowed between messages.
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) { return getEndDelay(); };
    listener->onTouchEnded = [this](engine::Touch*, engine::Event*) {
        if (!getCanClose())
            return;
        // Cleared before anything else, so a second tap during the fade out cannot raise the index
        // twice and skip a message.
        setCanClose(false);
        ++messageIndex;
        const engine::Value& back = engine::valueAt(replaceMap, std::to_string(messageIndex));
        if (!back.isNull())
            DataManager::sharedManager()->setNowBack(back.asInt(), ReplaceTypeReload);
        removeAnimation();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
