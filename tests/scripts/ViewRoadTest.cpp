// The roads by which the game really reaches the room scripts: a built view's entry key and a
// tapped area's key go to the Christmas room whatever the title, a close-up key to the guest
// house. Driven through the real view, close-up and touch dispatcher.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "MainSprite.h"
#include "PopUpLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using testing_support::HeadlessApp;

class ViewRoadTest : public ScriptTest {
protected:
    ViewRoadTest() : ScriptTest("christmas") {}

    // The view at twice its back picture's size from the window's left edge (the view measures
    // touches from x 0), on a layer that stands for the play scene.
    MainSprite* showView(int back) {
        DataManager::sharedManager()->setNowBack(back, ReplaceTypeReload);
        play_ = engine::Layer::create();
        scene()->addChild(play_);
        MainSprite* view = MainSprite::create(engine::Rect(100, 320, 200, 220));
        EXPECT_NE(view, nullptr) << back;
        if (view)
            play_->addChild(view);
        advance(HeadlessApp::FRAME);
        return view;
    }
    int blockingLayers() const {
        int count = 0;
        for (engine::Node* child : play_->getChildren())
            count += dynamic_cast<engine::LayerColor*>(child) && child->getLocalZOrder() == 999 ? 1 : 0;
        return count;
    }

    // Opens the item's close-up over view 14 and taps its picture once it has opened.
    PopUpLayer* tapCloseUpOf(int item) {
        MainSprite* view = showView(14);
        if (!view)
            return nullptr;
        DataManager::sharedManager()->addNewItem(item);
        DataManager::sharedManager()->setShowingItemID(item);
        view->showPopUp();
        auto* closeUp = dynamic_cast<PopUpLayer*>(play_->getChildByName("popup"));
        if (!closeUp)
            return nullptr;
        advance(0.5f);
        app_->tap(HeadlessApp::worldCenter(closeUp->frameSprite));
        return closeUp;
    }

    engine::Layer* play_ = nullptr;
};

TEST_F(ViewRoadTest, ABuiltViewHandsItsEntryKeyToTheChristmasRoom) {
    MainSprite* view = showView(31);
    ASSERT_NE(view, nullptr);
    engine::Node* train = view->getChildByName("sup_31_train.png");
    ASSERT_NE(train, nullptr);
    EXPECT_FLOAT_EQ(train->getPositionX(), -50) << "out of sight until flag 4";
}

TEST_F(ViewRoadTest, ATappedKeyRunsItsStepBehindTheBlockingLayerThenTheDataEffects) {
    MainSprite* view = showView(31);
    ASSERT_NE(view, nullptr);
    app_->tap(engine::Vec2(100, 320));
    EXPECT_EQ(blockingLayers(), 1);
    advance(6.9f);
    EXPECT_EQ(blockingLayers(), 1);
    EXPECT_FALSE(DataManager::sharedManager()->getEnableFlagWithFlagID(40));
    advance(0.2f);
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_TRUE(DataManager::sharedManager()->getEnableFlagWithFlagID(40));
    EXPECT_EQ(sounds(), (std::vector<std::string>{"p.mp3", "kacha.mp3", "train.mp3", "pinpon.mp3"}));
}

TEST_F(ViewRoadTest, TheEndingKeepsThePlaySceneBlockedAndSkipsTheDataEffects) {
    setFlags({35});
    MainSprite* view = showView(27);
    ASSERT_NE(view, nullptr);
    app_->tap(engine::Vec2(100, 320));
    ASSERT_NE(waitForStory(5), nullptr);
    EXPECT_EQ(blockingLayers(), 1);
    app_->tap(engine::Vec2(100, 320));
    advance(3);
    EXPECT_EQ(blockingLayers(), 1);
    EXPECT_FALSE(DataManager::sharedManager()->getEnableFlagWithFlagID(41));
}

TEST_F(ViewRoadTest, AKeyNoStepKnowsGoesStraightOnToTheDataEffects) {
    MainSprite* view = showView(14);
    ASSERT_NE(view, nullptr);
    app_->tap(engine::Vec2(100, 320));
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_TRUE(DataManager::sharedManager()->getEnableFlagWithFlagID(42));
}

TEST_F(ViewRoadTest, TheCloseUpHandsItsKeyToTheGuestHouse) {
    PopUpLayer* closeUp = tapCloseUpOf(1);
    ASSERT_NE(closeUp, nullptr);
    DataManager* data = DataManager::sharedManager();
    EXPECT_EQ(closeUp->pendingFlagIDs, std::vector<int>{25});
    EXPECT_NE(closeUp->getChildByName("back_33.png"), nullptr);
    advance(5.3f);
    EXPECT_FALSE(data->getEnableFlagWithFlagID(25));
    advance(0.2f);
    EXPECT_TRUE(data->getEnableFlagWithFlagID(25)) << "set by the close-up after done";
    EXPECT_EQ(blockingLayers(), 0);
}

TEST_F(ViewRoadTest, ACloseUpKeyNoStepTakesDoesNotBlockTheCloseUp) {
    ASSERT_NE(tapCloseUpOf(2), nullptr);
    advance(HeadlessApp::FRAME);
    EXPECT_EQ(blockingLayers(), 0);
}

}  // namespace
}  // namespace script_test
