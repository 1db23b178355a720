/*
 * Puts a MoxLoadingScene over other content and checks its look, its hold on touches and its
 * behaviour without the indicator's picture. The overlay takes part in touch handling through its
 * place in the scene, so it is added after the buttons it should cover. Its indicator and label
 * are found by type in the running scene, which requires the overlay to be added first.
 */
#include <gtest/gtest.h>

#include "MenuItemScale.h"
#include "MoxIndicator.h"
#include "MoxLoadingScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Color4B;
using engine::Vec2;
using testing_support::HeadlessApp;
using widgets_test::near;

namespace {

class MoxLoadingSceneTest : public widgets_test::WidgetFixture {
protected:
    void SetUp() override {
        // The base goes first: addFrame() writes into the data folder that it creates.
        WidgetFixture::SetUp();
        addFrame("loading.png", 60, 60, Color4B(255, 255, 255, 255));
    }
};

TEST_F(MoxLoadingSceneTest, ADimLayerWithTheIndicatorAndItsTextBelow) {
    scene()->addChild(engine::LayerColor::create(Color4B(255, 255, 255, 255)));
    MoxLoadingScene* overlay = MoxLoadingScene::create(engine::Size(400, 300), "Loading");
    ASSERT_NE(overlay, nullptr);
    overlay->setPosition(100, 100);
    scene()->addChild(overlay);
    EXPECT_EQ(overlay->getOpacity(), 210);
    EXPECT_EQ(overlay->getColor(), engine::Color3B(0x38, 0x38, 0x38));
    // The expected gray is 56 * 210 / 255 + 255 * 45 / 255, about 46 + 45 = 91.
    draw();
    // 0x38 at 210 of 255 over white.
    EXPECT_TRUE(near(pixel(110, 110), Color4B(91, 91, 91, 255), 2));
    EXPECT_TRUE(near(pixel(90, 110), Color4B(255, 255, 255, 255))) << "outside the layer";

    auto* indicator = app_->findNodeOfType<MoxIndicator>();
    auto* label = app_->findNodeOfType<engine::Label>();
    ASSERT_TRUE(indicator && label);
    EXPECT_TRUE(app_->logged("インジケータを生成"));
    // The middle of the 400 x 300 layer, in the layer's own coordinates; its position at (100,
    // 100) does not enter into it.
    EXPECT_EQ(indicator->getPosition(), Vec2(200, 150));
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getTextColor(), Color4B(0xe7, 0xe7, 0xe7, 255));
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_FLOAT_EQ(label->getPosition().x, 200);
    // The label hangs directly under the picture: 150 is the indicator's centre, 30 is half of its
    // 60-point height, and half the label's own height puts its top edge at the picture's bottom.
    EXPECT_FLOAT_EQ(label->getPosition().y, 150 - 30 - label->getContentSize().height / 2);
    // The text changes in the existing label, so the pointer found earlier still shows it.
    overlay->setShowText("Again");
    EXPECT_EQ(label->getString(), "Again");
}

TEST_F(MoxLoadingSceneTest, ItSwallowsTouchesInsideItsRectangleAndLetsTheOthersThrough) {
    int tapsBelow = 0;
    // The overlay will cover x 100 to 500 and y 100 to 400: the first button lies under it, the
    // second outside. With the menu at the origin these are also screen positions.
    const Vec2 places[] = {{150, 150}, {600, 500}};
    auto* menu = engine::Menu::create();
    menu->setPosition(Vec2::ZERO);
    for (const Vec2& place : places) {
        auto* button =
            MenuItemScale::create(rectangle(20, 20), rectangle(20, 20), [&](engine::Ref*) { ++tapsBelow; });
        button->setPosition(place);
        menu->addChild(button);
    }
    scene()->addChild(menu);
    MoxLoadingScene* overlay = MoxLoadingScene::create(engine::Size(400, 300), "");
    overlay->setPosition(100, 100);
    // Added after the menu, the overlay lies above it and gets the touch first.
    scene()->addChild(overlay);

    app_->tap(places[0]);
    EXPECT_EQ(tapsBelow, 0);
    EXPECT_TRUE(app_->logged("レイヤー内をたっぷした"));
    // The overlay notices the outside tap as well, as its log line shows, but lets it go on to the
    // button.
    app_->tap(places[1]);
    EXPECT_EQ(tapsBelow, 1);
    EXPECT_TRUE(app_->logged("レイヤー外をたっぷした"));
}

TEST_F(MoxLoadingSceneTest, TheSceneFormCoversTheRunningScene) {
    engine::Scene* scene = MoxLoadingScene::createScene();
    ASSERT_NE(scene, nullptr);
    // A fatal check, because front() on an empty list of children would be undefined.
    ASSERT_EQ(scene->getChildren().size(), 1u);
    auto* overlay = dynamic_cast<MoxLoadingScene*>(scene->getChildren().front());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getContentSize(), engine::Size(WIDTH, HEIGHT));
}

TEST_F(MoxLoadingSceneTest, WithoutTheIndicatorsPictureItStillBlocks) {
    // Takes away the frame that SetUp registered, so the overlay has to be built without its
    // indicator.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    MoxLoadingScene* overlay = MoxLoadingScene::create(engine::Size(WIDTH, HEIGHT), "text");
    ASSERT_NE(overlay, nullptr);
    scene()->addChild(overlay);
    // Changing the text must not rely on the indicator being there.
    overlay->setShowText("more");
    app_->tap(Vec2(10, 10));
    EXPECT_TRUE(app_->logged("レイヤー内をたっぷした"));
    overlay->removeFromParent();
    app_->step();
    EXPECT_TRUE(app_->logged("ローディングレイヤーを解放します。"));
}

}  // namespace
