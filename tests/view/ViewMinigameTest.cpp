// The minigame on a view: difference pictures, a found difference with its blink, chime and
// corrected picture, one found before, and the last one with the fade to the clear scene.
#include <gtest/gtest.h>

#include "ClearScene.h"
#include "DataManager.h"
#include "MainSprite.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/view/ViewFixture.h"

namespace view_test {
namespace {

using engine::Value;
using engine::ValueMap;

DataManager* data() {
    return DataManager::sharedManager();
}

class ViewMinigameTest : public ViewTest {
protected:
    void SetUp() override {
        // Flag 100 puts the minigame in play for view 33. restart() comes through here too, but
        // writeOverride clears the flag, so it has to be set again after one.
        ViewTest::SetUp();
        data()->setEnableFlag(100);
    }
    // Aims at the middle height of the left half for 300 and of the right half for 301, the two
    // values the tests pass.
    void tapDifference(int which) { tapAt(which == 300 ? 0.25f : 0.75f, 0.5f); }
};

TEST_F(ViewMinigameTest, TheDifferencesShowOnlyWhileTheMinigameIsPlayed) {
    ASSERT_NE(showView(33), nullptr);
    EXPECT_NE(view()->getChildByName("view_mistake_a.png"), nullptr);
    EXPECT_NE(view()->getChildByName("view_mistake_b.png"), nullptr);
    restart();
    // restart() has set flag 100 again through SetUp, and the reset removes it before the view is
    // built.
    data()->resetAllData(false);
    ASSERT_NE(showView(33), nullptr);
    EXPECT_EQ(view()->getChildByName("view_mistake_a.png"), nullptr);
}

TEST_F(ViewMinigameTest, AViewsOneMysteryWinsOverItsList) {
    ValueMap backs = engine::FileUtils::getInstance()->getValueMapFromFile("sources/back.plist");
    backs["33"].mutableMap()["mysteryID"] = Value(301);
    writeOverride("sources/back.plist", Value(backs));
    data()->setEnableFlag(100);
    ASSERT_NE(showView(33), nullptr);
    EXPECT_EQ(view()->getChildByName("view_mistake_a.png"), nullptr) << "mystery 300, of the list";
    EXPECT_NE(view()->getChildByName("view_mistake_b.png"), nullptr);
}

TEST_F(ViewMinigameTest, AFoundDifferenceBlinksChimesAndIsCorrected) {
    int announced = 0;
    auto* listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        "foundMystery", [&announced](engine::EventCustom*) { ++announced; });
    ASSERT_NE(showView(33), nullptr);
    tapDifference(300);
    EXPECT_TRUE(app_->logged("間違いを発見"));
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"pinpon.mp3"});
    EXPECT_EQ(blockingLayers(), 1);
    EXPECT_EQ(countNodes("view_flash.png"), 0u) << "a new flash picture carries no name";
    // The two advances bracket the end of the blink: at 1.4 s nothing is applied yet, at 1.55 s
    // the layer is gone and flags, count and event have all come.
    app_->advance(1.4f);
    EXPECT_EQ(blockingLayers(), 1);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(340));
    app_->advance(0.15f);
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(340));
    EXPECT_TRUE(data()->getEnableFlagWithFlagID(342));
    EXPECT_EQ(data()->getFoundMysteryCount(), 1);
    EXPECT_EQ(announced, 1);
    const engine::Node* corrected = view()->getChildByName("view_correct_a.png");
    ASSERT_NE(corrected, nullptr);
    EXPECT_EQ(corrected->getLocalZOrder(), 3);
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(ViewMinigameTest, ADifferenceFoundBeforeOnlyBlinks) {
    ASSERT_NE(showView(33), nullptr);
    tapDifference(300);
    app_->advance(2.0f);
    // Drops the chime of the first find, so the check after the second tap sees just that tap.
    soundsPlayed();
    tapDifference(300);
    EXPECT_TRUE(soundsPlayed().empty());
    // A repeated blink is shorter than that of a new find: it ends between 0.95 s and 1.05 s.
    app_->advance(0.95f);
    EXPECT_EQ(blockingLayers(), 1);
    app_->advance(0.1f);
    EXPECT_EQ(blockingLayers(), 0);
    EXPECT_EQ(data()->getFoundMysteryCount(), 1);
    EXPECT_EQ(countNodes("view_correct_a.png"), 1u);
}

TEST_F(ViewMinigameTest, TheLastDifferenceEndsTheMinigameAndTheOldViewTakesTheRestOfTheTap) {
    struct Case {
        const char* name;
        bool givesItem;
        std::vector<int> items;
        int viewsBuilt;
    };
    const Case cases[] = {
        {"a warp swaps the view", false, {}, 2},
        {"an item opens and the warp is in place", true, {300}, 1},
    };
    for (const Case& c : cases) {
        restart();
        ValueMap areas = engine::FileUtils::getInstance()->getValueMapFromFile("sources/touch.plist");
        ValueMap& last = areas["33"].mutableVector()[1].mutableMap();
        last["warpID"] = Value(34);
        if (c.givesItem)
            last["getItemID"] = Value(300);
        writeOverride("sources/touch.plist", Value(areas));
        data()->setEnableFlag(100);
        ASSERT_NE(showView(33), nullptr) << c.name;
        tapDifference(300);
        app_->advance(2.0f);
        tapDifference(301);
        app_->advance(2.0f);
        EXPECT_EQ(app_->audio().getCurrentMusic(), "ending_christmas_1.mp3") << c.name;
        EXPECT_EQ(data()->getFoundMysteryCount(), 0) << c.name;
        EXPECT_FALSE(data()->getEnableFlagWithFlagID(340)) << c.name;
        EXPECT_FALSE(data()->getEnableFlagWithFlagID(341)) << c.name;
        // The clear scene is coming; the item, the rebuild and the warp still come first.
        EXPECT_EQ(data()->getItems(), c.items) << c.name;
        EXPECT_EQ(play()->getChildByName("popup") != nullptr, c.givesItem) << c.name;
        EXPECT_EQ(data()->getNowBack(), 34) << c.name;
        EXPECT_EQ(play()->viewsBuilt(), c.viewsBuilt) << c.name;
        app_->advance(5.5f);
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr) << c.name;
        ASSERT_FALSE(running->getChildren().empty()) << c.name;
        EXPECT_NE(dynamic_cast<ClearScene*>(running->getChildren().front()), nullptr) << c.name;
    }
}

TEST_F(ViewMinigameTest, AViewReplacedDuringItsBlinkLeavesNoBlockingLayer) {
    ASSERT_NE(showView(33), nullptr);
    // The reference keeps the old view alive past its removal, so its parent can still be asked.
    engine::RefPtr<MainSprite> old(view());
    tapDifference(300);
    // A story switches the view while the difference blinks.
    data()->setNowBack(34, ReplaceTypeFade);
    // The fade swap takes 0.15 s and the blink over 1.4 s, so the old view goes mid-blink and its
    // find is dropped.
    app_->advance(2.0f);
    EXPECT_EQ(old->getParent(), nullptr);
    EXPECT_FALSE(data()->getEnableFlagWithFlagID(342));
    EXPECT_EQ(data()->getFoundMysteryCount(), 0);
    EXPECT_EQ(blockingLayers(), 0);
}

}  // namespace
}  // namespace view_test
