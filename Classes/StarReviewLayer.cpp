/*
 * Asks the player to rate the title with one to five stars, in a panel that pops up over the
 * scene. init computes the sizes, builds the panel and its buttons, and starts the opening
 * animation; the animating flag makes taps ineffective while anything moves. A tap on the star row
 * sets the rate, and Submit either shakes the panel when no star is chosen or sends the vote and
 * closes. The stored rating decides which cloud counters change, and it is updated only after the
 * cloud has accepted the vote.
 */
#include "StarReviewLayer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Common.h"
#include "DataManager.h"
#include "EscapeDataManager.h"
#include "FireBaseBridge.h"
#include "StarsSprite.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
constexpr const char* kReviewRecord = "recordreview";
const engine::Color3B kPanelColor(230, 230, 230);
constexpr uint8_t kShownOpacity = 80;

// Rate 2 starts fast and slows toward the end.
engine::ActionInterval* easeOut(engine::ActionInterval* action) {
    return engine::EaseOut::create(action, 2);
}

// 0 stands for a title not rated yet, as submit relies on.
int recordedRating() {
    return DataManager::sharedManager()->getPlayTitleRecordData(kReviewRecord).asInt();
}

}  // namespace

StarReviewLayer* StarReviewLayer::create() {
    return engine::createAutoreleased<StarReviewLayer>();
}

bool StarReviewLayer::init() {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0)))
        return false;
    const engine::Size size = getContentSize();
    panelWidth_ = size.width * 0.8f;
    panelHeight_ = size.height * 0.6f;
    titleHeight_ = panelHeight_ * 0.4f;
    buttonHeight_ = panelHeight_ * 0.2f;
    // Set before the animation starts, whose last step clears it. The sizes above must also be
    // ready, because the builders below read them.
    setIsAnimating(true);
    createPanel();
    createButtons();
    showAnimation();
    addTouchListener();
    return true;
}

void StarReviewLayer::createPanel() {
    const engine::Size size = getContentSize();
    panel_ = engine::Sprite::create();
    panel_->setTextureRect(engine::Rect(0, 0, panelWidth_, panelHeight_));
    panel_->setColor(kPanelColor);
    panel_->setPosition(size.width / 2, size.height / 2);
    // Lets the text, stars and buttons fade with the panel in close.
    panel_->setCascadeOpacityEnabled(true);
    addChild(panel_);

    const std::string text = Common::localize("Congraturations!\nPlease rate this stage!",
                                              "おめでとうございます！\nよろしければ評価を入力してください！");
    message_ = engine::Label::createWithTTF(text, kFont, titleHeight_ * 0.2f,
                                            engine::Size(panelWidth_ * 0.8f, titleHeight_),
                                            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    if (message_) {
        message_->setTextColor(engine::Color4B(0, 0, 0, 255));
        message_->setPosition(panelWidth_ / 2, panelHeight_ - titleHeight_ / 2);
        panel_->addChild(message_);
    }

    stars_ = StarsSprite::create(panelWidth_ * 0.8f);
    // Sets the row's upper edge directly under the title area. The stars start at the stored
    // rating, so a returning player sees the earlier vote.
    stars_->setPosition(panelWidth_ / 2, panelHeight_ - titleHeight_ - stars_->getContentSize().height / 2);
    stars_->setRate(static_cast<float>(recordedRating()));
    panel_->addChild(stars_);
}

void StarReviewLayer::createButtons() {
    const char* titles[] = {"Cancel", "Submit"};
    std::vector<engine::MenuItem*> items;
    // The tag is also the index into `titles`, so ButtonCancel must be 0 and ButtonSubmit 1.
    for (int tag = ButtonCancel; tag <= ButtonSubmit; ++tag) {
        auto* label = engine::Label::createWithTTF(
            titles[tag], kFont, buttonHeight_ * 0.5f, engine::Size(panelWidth_ * 0.5f, 0),
            engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
        if (!label)
            continue;
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        auto* item = engine::MenuItemLabel::create(label, [this, tag](engine::Ref*) { pushMenuButton(tag); });
        item->setTag(tag);
        items.push_back(item);
    }
    auto* menu = engine::Menu::createWithArray(items);
    // Each label is half the panel wide, so without padding the two fill its width exactly.
    menu->alignItemsHorizontallyWithPadding(0);
    menu->setPosition(panelWidth_ / 2, buttonHeight_ / 2);
    panel_->addChild(menu);
}

void StarReviewLayer::showAnimation() {
    // The panel grows from 0.8 to 1.15 in 0.15 s and settles at 1.0 in another 0.1 s while the
    // backdrop darkens. Taps count after 0.3 s, when the longer fade is over.
    panel_->setScale(0.8f);
    runAction(engine::Sequence::create(
        engine::TargetedAction::create(panel_, easeOut(engine::ScaleTo::create(0.15f, 1.15f))),
        engine::Spawn::create(
            engine::FadeTo::create(0.15f, kShownOpacity),
            engine::TargetedAction::create(panel_, easeOut(engine::ScaleTo::create(0.1f, 1.0f)))),
        engine::CallFunc::create([this] { setIsAnimating(false); })));
}

void StarReviewLayer::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Together with onTouchBegan, which returns true in every case, this keeps touches from
    // reaching what lies under the layer.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

engine::Rect StarReviewLayer::starArea() const {
    const engine::Size size = getContentSize();
    // The strip between buttons and title. With a layer 1000 high the panel is 600, the title 240
    // and the buttons 120, so the strip starts at 200 + 120 = 320 and is 240 high.
    return engine::Rect((size.width - panelWidth_) / 2, (size.height - panelHeight_) / 2 + buttonHeight_,
                        panelWidth_, panelHeight_ - buttonHeight_ - titleHeight_);
}

bool StarReviewLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 point = touch->getLocation();
    if (!starArea().containsPoint(point) || getIsAnimating())
        return true;
    // The left edge of five stars and four gaps centred on the screen. With the centre at 200,
    // stars of 50 and gaps of 10 it is 200 - (125 + 20) = 55.
    const float left = getContentSize().width / 2 - (2.5f * stars_->getStarSize() + 2 * stars_->getGap());
    const float starWidth = stars_->getContentSize().width / 5;
    // Rounds up to the star under the finger: with left 55 and a share of 58 per star, x = 180
    // gives 125 / 58 = 2.16, so 3 stars.
    int chosen = static_cast<int>(std::ceil((point.x - left) / starWidth));
    // The strip is wider than the row; a tap beside it counts as the first or the last star, and
    // never as none.
    chosen = std::clamp(chosen, 1, 5);
    stars_->setRate(static_cast<float>(chosen), true);
    return true;
}

void StarReviewLayer::pushMenuButton(int tag) {
    // Stops a second tap from starting another close or vote while the first is still running.
    if (getIsAnimating())
        return;
    if (tag != ButtonSubmit) {
        close();
        return;
    }
    // No star chosen: nothing is sent and the layer stays open.
    if (stars_->getRate() <= 0) {
        reject();
        return;
    }
    submit();
}

void StarReviewLayer::reject() {
    setIsAnimating(true);
    // Read before the text turns red. The animating flag keeps a second reject from starting
    // during the blink, when this would pick up red as the normal colour.
    const engine::Color4B earlier = message_ ? message_->getTextColor() : engine::Color4B(0, 0, 0, 255);
    const engine::Color4B red(255, 0, 0, earlier.a);
    auto paint = [this](engine::Color4B color) {
        return engine::CallFunc::create([this, color] {
            if (message_)
                message_->setTextColor(color);
        });
    };
    if (message_)
        message_->setTextColor(red);
    const float d = panelWidth_ * 0.05f;
    // The three moves add up to zero (1 - 1.5 + 0.5), so the panel ends where it began.
    auto* shake = engine::TargetedAction::create(
        panel_, engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(d, 0)),
                                         engine::MoveBy::create(0.1f, engine::Vec2(-1.5f * d, 0)),
                                         engine::MoveBy::create(0.1f, engine::Vec2(0.5f * d, 0))));
    // Red, normal, red, normal at steps of 0.3 s. This lasts 0.9 s against 0.3 s for the shake, so
    // it decides when taps count again.
    auto* blink = engine::Sequence::create(engine::DelayTime::create(0.3f), paint(earlier),
                                           engine::DelayTime::create(0.3f), paint(red),
                                           engine::DelayTime::create(0.3f), paint(earlier));
    runAction(engine::Sequence::create(engine::Spawn::create(shake, blink),
                                       engine::CallFunc::create([this] { setIsAnimating(false); })));
}

void StarReviewLayer::submit() {
    const int old = recordedRating();
    const int rating = static_cast<int>(stars_->getRate());
    engine::log("かつてのレビューは%d,,,最新のレビューは%d", old, rating);
    // An unchanged rating sends nothing and just closes.
    if (old != rating) {
        const std::string path = StarsSprite::starsPath(EscapeDataManager::getInstance()->getPlayTitleName());
        // A title never rated has no earlier counter to take the vote from.
        std::vector<std::string> taken;
        if (old > 0)
            taken.push_back(StarsSprite::counterKey(old));
        // Raises the counter of the new rating and lowers that of the old: from 3 to 5 stars,
        // counter 5 gains a vote and counter 3 loses one. The call-back captures only the number,
        // because the layer may be gone when the answer arrives.
        FireBaseBridge::getInstance()->transactionPost(
            path.c_str(), {StarsSprite::counterKey(rating)}, taken, [rating](bool ok) {
                engine::log("トランザクションは終わりです。%d", ok ? 1 : 0);
                // Kept as it was when the cloud refused: the next submit sends the change again.
                if (ok)
                    DataManager::sharedManager()->recordTitleData(kReviewRecord, engine::Value(rating));
            });
    }
    close();
}

void StarReviewLayer::close() {
    // Not cleared again: the layer is on its way out and must take no more taps.
    setIsAnimating(true);
    // The delegate is told once the fade is over, and the layer removes itself 0.1 s later, so it
    // still exists during that call.
    runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeTo::create(0.15f, 0),
                              engine::TargetedAction::create(
                                  panel_, engine::Spawn::create(engine::FadeOut::create(0.15f),
                                                                engine::ScaleTo::create(0.15f, 0.85f)))),
        engine::CallFunc::create([this] {
            if (delegate_)
                delegate_->didClosedStarsReviewLayer();
        }),
        engine::DelayTime::create(0.1f), engine::RemoveSelf::create()));
}
