/*
 * Builds the overlay in a fixed order: the coloured layer and its size, then the text, then the
 * touch listener, then the indicator with its label. The indicator is centred by the layer's size,
 * and the label takes its font size and position from the indicator, so neither can be made
 * earlier. The text is kept apart from the label, which exists only if the indicator could be
 * created.
 */
#include "MoxLoadingScene.h"

#include "Common.h"
#include "MoxIndicator.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace {

constexpr const char* kLayerColor = "383838";
constexpr uint8_t kLayerOpacity = 210;
constexpr const char* kTextFont = "fonts/TanukiMagic.ttf";
constexpr const char* kTextColor = "e7e7e7";

}  // namespace

MoxLoadingScene* MoxLoadingScene::create(const engine::Size& size, const std::string& text) {
    return engine::createAutoreleasedWith<MoxLoadingScene>(
        [&](MoxLoadingScene& layer) { return layer.init(size, text); });
}

engine::Scene* MoxLoadingScene::createScene() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* running = director->getRunningScene();
    // Before the first scene runs, the window size stands in for the scene's.
    const engine::Size size = running ? running->getContentSize() : director->getWinSize();
    engine::Scene* scene = engine::Scene::create();
    if (MoxLoadingScene* layer = create(size, ""))
        scene->addChild(layer);
    return scene;
}

bool MoxLoadingScene::init(const engine::Size& size, const std::string& text) {
    if (!initWithColor(engine::Color4B(Common::getColorFromHex(kLayerColor), 255)))
        return false;
    // Replaces the full alpha given to initWithColor(): 210 of 255 is about 82 percent.
    setOpacity(kLayerOpacity);
    setContentSize(size);
    showText_ = text;
    createListener();
    createIndicator();
    return true;
}

MoxLoadingScene::~MoxLoadingScene() {
    engine::log("ローディングレイヤーを解放します。");
}

void MoxLoadingScene::setShowText(const std::string& text) {
    showText_ = text;
    // With no label the text is only stored; createIndicator() uses the stored text when it makes
    // one.
    if (showLabel_)
        showLabel_->setString(text);
}

void MoxLoadingScene::createListener() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
        // The layer's position and bounding box are in its parent's coordinates, so the touch is
        // converted to that space first.
        const engine::Vec2 location =
            getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        // The position is taken as the rectangle's lower left corner. For a layer of 100 by 50 at
        // (20, 10), a touch at (60, 30) is claimed and one at (130, 30) is let through.
        if (engine::Rect(getPosition(), getBoundingBox().size).containsPoint(location)) {
            engine::log("レイヤー内をたっぷした");
            return true;
        }
        engine::log("レイヤー外をたっぷした");
        return false;
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void MoxLoadingScene::createIndicator() {
    engine::log("インジケータを生成");
    MoxIndicator* indicator = MoxIndicator::create();
    // The picture is title data: without it the overlay still blocks, with nothing on it.
    if (!indicator)
        return;
    const engine::Size size = getContentSize();
    indicator->setPosition(size.width / 2, size.height / 2);
    addChild(indicator);

    const float indicatorHeight = indicator->getBoundingBox().size.height;
    const float fontSize = indicatorHeight / 3;
    showLabel_ = engine::Label::createWithTTF(showText_, kTextFont, fontSize);
    // If the font file can't be used, the system font takes over at the same size.
    if (!showLabel_)
        showLabel_ = engine::Label::createWithSystemFont(showText_, "", fontSize);
    showLabel_->setTextColor(engine::Color4B(Common::getColorFromHex(kTextColor), 255));
    showLabel_->setAlignment(engine::TextHAlignment::LEFT);
    const engine::Vec2 at = indicator->getPosition();
    // Places the label's top edge at the indicator's bottom edge: an indicator 90 high at y 300
    // and a label 30 high give 300 - 45 - 15 = 240.
    showLabel_->setPosition(at.x, at.y - indicatorHeight / 2 - showLabel_->getBoundingBox().size.height / 2);
    addChild(showLabel_);
}
