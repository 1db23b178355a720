// The Halloween room's tap steps, its ending, and its candy step through the real close-up.
#include <gtest/gtest.h>

#include "DataManager.h"
#include "HalloweenActionManager.h"
#include "PopUpLayer.h"
#include "StoryLayer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/scripts/ScriptFixture.h"

namespace script_test {
namespace {

using Sounds = std::vector<std::string>;
using testing_support::HeadlessApp;

// Tests here start a step with tap, move time on with advance and then read node properties, so
// each expected number belongs to one point on the step's timeline. The numbers fit a view of 100
// by 110 units with its centre at 50, 55.
class HalloweenTapTest : public ScriptTest {
protected:
    HalloweenTapTest() : ScriptTest("halloween") {}

    // The step reports into done, possibly many frames after this call returns, so done has to
    // live in the test body and outlast the advances.
    void tap(const std::string& key, MainSprite* view, Completion& done) {
        HalloweenActionManager::getInstance()->touchAction(key, view, completion(done));
    }
};

TEST_F(HalloweenTapTest, EveryTapStepCompletesOnceWithItsSounds) {
    const Sounds zombies = {"zombie_1.mp3", "zuzuzu.mp3",   "zombie_1.mp3",
                            "zuzuzu.mp3",   "zombie_1.mp3", "zuzuzu.mp3"};
    // Thirteen sounds of its own, then the six zombie sounds are appended, so the "scop" row
    // expects nineteen in this order.
    Sounds digging = {"p.mp3",        "dig.mp3", "dig.mp3",     "dig.mp3",      "za.mp3",
                      "za.mp3",       "za.mp3",  "zaa.mp3",     "zombie_0.mp3", "zaa.mp3",
                      "zombie_0.mp3", "zaa.mp3", "zombie_0.mp3"};
    digging.insert(digging.end(), zombies.begin(), zombies.end());
    // Each row gives the key, the view number, the pictures the view holds beforehand, the seconds
    // until completion and the sounds in order. The candle and pig rows come twice: with an empty
    // picture list the step must still take as long and sound the same. An unknown key must
    // complete at once and in silence, or its tap would never be answered.
    const std::vector<TapCase> cases = {
        {"candle", 23, {"sup_23_candle.png"}, 6, {"huo.mp3", "pinpon.mp3"}},
        {"candle", 23, {}, 6, {"huo.mp3", "pinpon.mp3"}},
        {"monkey",
         19,
         {},
         10.9f,
         {"p.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "hyu.mp3", "koto.mp3", "koto.mp3", "koto.mp3",
          "koto.mp3", "koto.mp3", "pinpon.mp3"}},
        {"pig",
         16,
         {"sup_16_pig.png", "sup_16_arm_left.png", "sup_16_arm_right.png", "sup_16_stick.png"},
         1.6f,
         {"pig_1.mp3"}},
        {"pig", 16, {}, 1.6f, {"pig_1.mp3"}},
        {"scop", 44, {}, 14.5f, digging},
        {"no_such_step", 14, {}, 0, {}},
    };
    // The helper is shared with the kids' room tests, so the lambda supplies what differs between
    // them: the manager that receives the key.
    expectTapsComplete(cases, [](auto& key, auto view, auto& done) {
        HalloweenActionManager::getInstance()->touchAction(key, view, done);
    });
}

TEST_F(HalloweenTapTest, TheCandleBurnsDownUnderTheRisingMoon) {
    FixtureView* view = makeView(23, {"sup_23_candle.png"});
    engine::Node* candle = view->getChildByName("sup_23_candle.png");
    Completion done;
    tap("candle", view, done);
    EXPECT_EQ(candle->getLocalZOrder(), 1);
    engine::ParticleSystemQuad* flame = nullptr;
    // The flame is looked up by type, and the first particle system among the children is kept.
    // Its order of 2 against the candle's 1 draws it in front.
    for (engine::Node* child : view->getChildren())
        flame = flame ? flame : dynamic_cast<engine::ParticleSystemQuad*>(child);
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(flame->getStartSize(), 8);
    advance(3.5f);
    // In a view 110 high, 68.75 is 0.625 of the height and 11 is a tenth of it: the flame has sunk
    // by that tenth after 3.5 s.
    EXPECT_NEAR(flame->getPositionY(), 68.75f - 11, 0.01f);
    // 3.5 + 2.5 reaches the 6 s of the table, so these are end values: the candle is squashed in
    // height only and faded out, and the moon is fully visible.
    advance(2.5f);
    EXPECT_NEAR(candle->getScaleY(), 0.5f, 0.001f);
    EXPECT_NEAR(candle->getScaleX(), 1, 0.001f);
    EXPECT_EQ(candle->getOpacity(), 0);
    EXPECT_EQ(view->getChildByName("sup_23_moon.png")->getOpacity(), 255);
}

TEST_F(HalloweenTapTest, ThePigSqueaksUnderACloudThatGoesAway) {
    FixtureView* view =
        makeView(16, {"sup_16_pig.png", "sup_16_arm_left.png", "sup_16_arm_right.png", "sup_16_stick.png"});
    engine::Node* pig = view->getChildByName("sup_16_pig.png");
    Completion done;
    tap("pig", view, done);
    engine::Node* cloud = view->getChildByName("sup_16_cloud.png");
    ASSERT_NE(cloud, nullptr);
    // The pig is at its squeeze here, a tenth wider and a tenth lower. The arm should read -5 +
    // 5/3, about -3.33: it has passed its far point of -5 and made a third of the way back to 0.
    advance(0.2f);
    EXPECT_NEAR(pig->getScaleX(), 1.1f, 0.001f);
    EXPECT_NEAR(pig->getScaleY(), 0.9f, 0.001f);
    EXPECT_NEAR(view->getChildByName("sup_16_arm_left.png")->getRotation(), -5 + 5.0f / 3, 0.01f)
        << "on its way back";
    advance(0.4f);
    EXPECT_NEAR(pig->getScaleY(), 1, 0.001f);
    EXPECT_EQ(cloud->getOpacity(), 255);
    // 0.2 + 0.4 + 1.1 is 1.7 s, just past the step's 1.6 s. The cloud is searched by name again
    // because the earlier pointer may no longer be valid once the node has removed itself.
    advance(1.1f);
    EXPECT_EQ(view->getChildByName("sup_16_cloud.png"), nullptr) << "it removes itself";
    EXPECT_NEAR(view->getChildByName("sup_16_stick.png")->getRotation(), 0, 0.01f);
}

TEST_F(HalloweenTapTest, TheMonkeyThrowsItsRingsOntoTheNextView) {
    FixtureView* view = makeView(19);
    Completion done;
    tap("monkey", view, done);
    engine::Node* thrower = view->getChildByName("anim_19_1.png");
    ASSERT_NE(thrower, nullptr);
    EXPECT_EQ(thrower->getChildrenCount(), 7u) << "five rings and two arms";
    // The rings come before the arms among the children, so index 0 is the first ring. It ends 20
    // to the left and 44 up, which is 0.2 of the width and 0.4 of the height.
    engine::Node* ring = thrower->getChildren()[0];
    EXPECT_NEAR(ring->getPositionX(), 59.5f, 0.01f);
    // The first ring flies from 2.5 s to 3 s.
    advance(3);
    EXPECT_NEAR(ring->getPositionX(), 59.5f - 20, 0.01f);
    EXPECT_NEAR(ring->getPositionY(), 44 + 44, 0.01f);
    EXPECT_EQ(ring->getOpacity(), 0);
    // 3 + 8 is 11 s, just past the 10.9 s of the table, so the fades have ended and the completion
    // has been counted.
    advance(8);
    engine::Node* rings = view->getChildByName("back_20.png");
    for (engine::Node* picture : rings->getChildren())
        EXPECT_EQ(picture->getOpacity(), 255) << picture->getName();
    EXPECT_EQ(view->getChildByName("back_19.png")->getOpacity(), 255);
    EXPECT_EQ(done.calls, 1);
}

TEST_F(HalloweenTapTest, CantClearCompletesWhenItsStoryCloses) {
    FixtureView* view = makeView(1);
    Completion done;
    tap("cantclear", view, done);
    // A second of waiting must not complete the step. The count goes from 0 to 1 only across
    // readStory, which shows that the completion hangs on the story and not on time.
    advance(1);
    EXPECT_EQ(done.calls, 0);
    EXPECT_EQ(readStory(2), "Story notEnd.");
    EXPECT_EQ(done.calls, 1);
    EXPECT_TRUE(done.answer);
}

TEST_F(HalloweenTapTest, TheOpenedExitEndsTheGameThroughItsStories) {
    FixtureView* view = makeView(1);
    Completion done;
    tap("clear", view, done);
    // The sound and the open exit are checked before any advance, so both have to come from the
    // tap call itself.
    EXPECT_EQ(sounds(), Sounds{"gacha.mp3"});
    ASSERT_NE(view->getChildByName("sup_1_open.png"), nullptr);
    EXPECT_EQ(view->getChildByName("sup_1_open.png")->getOpacity(), 255);
    advance(0.4f);
    EXPECT_EQ(app_->findNodeOfType<StoryLayer>(), nullptr) << "the story waits 0.5 s";
    expectEndingChain(5);
    EXPECT_EQ(done.calls, 0) << "the ending never completes its tap";
}

// The candy under the title "halloween": the real close-up hands the key to the guest house,
// which does not know it, and to this room.
class HalloweenCloseUpTest : public ScriptTest {
protected:
    HalloweenCloseUpTest() : ScriptTest("halloween") {}
};

TEST_F(HalloweenCloseUpTest, TheCandyTurnsAndTellsItsStoryOverTheCloseUp) {
    DataManager* data = DataManager::sharedManager();
    // MainSprite::create is given only a rectangle, so the view number goes into the shared
    // DataManager first. The item is likewise owned and set as the one showing before showPopUp is
    // called.
    data->setNowBack(14, ReplaceTypeReload);
    engine::Layer* play = engine::Layer::create();
    scene()->addChild(play);
    MainSprite* view = MainSprite::create(engine::Rect(100, 320, 200, 220));
    ASSERT_NE(view, nullptr);
    play->addChild(view);
    advance(HeadlessApp::FRAME);
    data->addNewItem(2);
    data->setShowingItemID(2);
    view->showPopUp();
    auto* closeUp = dynamic_cast<PopUpLayer*>(play->getChildByName("popup"));
    ASSERT_NE(closeUp, nullptr);
    advance(0.5f);
    // The tap lands on the close-up's frame as a touch at a world position, so the close-up does
    // the dispatching itself and no manager is called directly.
    app_->tap(HeadlessApp::worldCenter(closeUp->frameSprite));

    // Cached sprite frames are shared objects, so comparing pointers is enough to tell which
    // picture is showing.
    EXPECT_EQ(closeUp->itemSprite->getSpriteFrame(),
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("candy_1.png"));
    StoryLayer* story = nullptr;
    int blocking = 0;
    // The close-up's parent should hold one story and exactly one colour layer at order 999. The
    // story sits at 999 too, so it is left out of the count.
    for (engine::Node* child : play->getChildren()) {
        story = story ? story : dynamic_cast<StoryLayer*>(child);
        blocking += dynamic_cast<engine::LayerColor*>(child) && !dynamic_cast<StoryLayer*>(child) &&
                            child->getLocalZOrder() == 999
                        ? 1
                        : 0;
    }
    ASSERT_NE(story, nullptr) << "on the close-up's parent";
    EXPECT_EQ(story->getLocalZOrder(), 999);
    EXPECT_EQ(blocking, 1);
    // Flag 43 must still be off while the story is open. It is checked again half a second after
    // the story was read.
    EXPECT_FALSE(data->getEnableFlagWithFlagID(43));
    EXPECT_EQ(readStory(2), "Story candy.");
    advance(0.5f);
    EXPECT_TRUE(data->getEnableFlagWithFlagID(43)) << "the touch's data effects, once the story closed";
    for (engine::Node* child : play->getChildren())
        EXPECT_FALSE(dynamic_cast<engine::LayerColor*>(child) && child->getLocalZOrder() == 999 &&
                     !dynamic_cast<PopUpLayer*>(child))
            << "the blocking layer is lifted";
}

}  // namespace
}  // namespace script_test
