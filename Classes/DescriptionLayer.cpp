/*
 * Builds a dark overlay with three explanatory rows, each a picture with a text beside it, and
 * closes it on a touch. Creation ends in the two-argument init, which registers the touch listener
 * and then lays out the rows, all still transparent. One action sequence fades everything in and
 * only then sets closable, the flag that the listener checks. The closing touch clears that flag,
 * fades the layer out, runs the callback and removes the layer.
 */
#include "DescriptionLayer.h"

#include <algorithm>
#include <array>
#include <vector>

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

constexpr const char* kFont = "fonts/TanukiMagic.ttf";
constexpr float kRowFadeIn = 0.7f;

struct Row {
    const char* frame;
    const char* message;
};
constexpr std::array<Row, 3> kRows = {{
    {"finger_0.png", "description_tap"},
    {"finger_1.png", "description_doubletap"},
    {"description_hint.png", "description_hint"},
}};

// Clamps before the cast, because converting a float outside the byte's range is undefined: 150
// stays 150, while 300 becomes 255.
uint8_t toOpacity(float opacity) {
    return static_cast<uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
}

}  // namespace

DescriptionLayer* DescriptionLayer::create() {
    return create(Callback(), kDefaultOpacity);
}

DescriptionLayer* DescriptionLayer::create(Callback callback, float opacity) {
    return engine::createAutoreleasedWith<DescriptionLayer>(
        [&](DescriptionLayer& layer) { return layer.init(std::move(callback), opacity); });
}

DescriptionLayer::~DescriptionLayer() {
    engine::log("Descriptionレイヤーを解放する。");
}

bool DescriptionLayer::init() {
    return init(Callback(), kDefaultOpacity);
}

bool DescriptionLayer::init(Callback closed, float opacity) {
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, toOpacity(opacity))))
        return false;
    callback = std::move(closed);
    // Stored before createMain, which reads it as the end value of the background's fade.
    targetOpacity = opacity;
    AdfurikunNativeManager::getInstance()->hideNativeAd();
    setOpacity(0);
    addTouchListener();
    createMain();
    return true;
}

void DescriptionLayer::createMain() {
    const engine::Size size = getContentSize();
    const float W = size.width;
    const float H = size.height;
    const float pictureWidth = W * 0.25f;
    const float margin = W * 0.05f;
    const float fontSize = W * 0.05f;
    const std::string font = Common::getUsableFontPath(kFont);
    std::vector<engine::FiniteTimeAction*> fades;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        auto* picture = engine::Sprite::createWithSpriteFrameName(kRows[i].frame);
        // Rows sit at 0.7, 0.5 and 0.3 of the height, all with the picture's centre at 0.175 of
        // the width.
        const engine::Vec2 place(pictureWidth / 2 + margin, H * (0.7f - 0.2f * static_cast<float>(i)));
        float pictureRight = place.x;
        if (picture) {
            picture->setScale(pictureWidth / picture->getContentSize().width);
            picture->setPosition(place);
            picture->setOpacity(0);
            addChild(picture);
            fades.push_back(engine::TargetedAction::create(picture, engine::FadeIn::create(kRowFadeIn)));
            pictureRight = place.x + picture->getBoundingBox().size.width / 2;
        }
        // A missing picture does not drop the row: pictureRight then stays at the picture's
        // centre, and the text moves left into the free space.
        auto* text = engine::Label::createWithTTF(
            DataManager::sharedManager()->getSystemMessage(kRows[i].message), font, fontSize);
        if (!text)
            continue;
        // Set before the position is worked out, since that uses the wrapped width. With a
        // picture, the text starts at 0.35 W and may be 0.6 W wide, so it ends by 0.95 W, one
        // margin from the edge.
        text->setMaxLineWidth(W - pictureWidth - 3 * margin);
        text->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
        text->setPosition(pictureRight + text->getContentSize().width / 2 + margin, place.y);
        text->setOpacity(0);
        addChild(text);
        fades.push_back(engine::TargetedAction::create(text, engine::FadeIn::create(kRowFadeIn)));
    }
    // The background fade takes 1 second against 0.7 for the rows, so it decides when the spawn
    // ends and the layer becomes closable.
    fades.push_back(engine::FadeTo::create(kFadeIn, toOpacity(targetOpacity)));
    runAction(engine::Sequence::create(engine::Spawn::create(fades),
                                       engine::CallFunc::create([this] { closable = true; })));
}

void DescriptionLayer::addTouchListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // Touches during the fade-in are still claimed, so they neither close the layer nor reach
        // what lies below.
        if (!closable)
            return true;
        // Cleared at once, so a second touch during the fade-out can't start another closing
        // sequence or call the callback twice.
        closable = false;
        // Makes the pictures and texts follow the layer's own opacity, so the single FadeOut
        // covers them too.
        setCascadeOpacityEnabled(true);
        runAction(engine::Sequence::create(engine::FadeOut::create(kFadeOut),
                                           engine::CallFunc::create([this] {
                                               // Runs before RemoveSelf, so the layer passed to the
                                               // callback is still in the scene.
                                               if (callback)
                                                   callback(this);
                                           }),
                                           engine::RemoveSelf::create()));
        return true;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}
