/*
 * Runs an overlay that shows a sequence of picture steps above a view, and checks its timing by
 * counting frames at 60 a second. play() builds the overlay from a record and puts it into the
 * scene; the tests then step the app and look at the overlay's children, the sounds and the view's
 * cover picture. A step lasts 1.2 s plus the fade time, so 1.5 s or 90 frames with the default
 * fade of 0.3 s, and the frame counts below build on that. The finish call-back leaves its traces
 * in the fixture's members, which framesUntilFinished() reads.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AnimateLayer.h"
#include "DataManager.h"
#include "PieceFixture.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/JavaSide.h"

namespace pieces_test {
namespace {

using engine::Value;
using engine::ValueMap;

// The pictures' centre and width, and the back's size: pictures 50 points wide show six times
// as large.
const engine::Rect kRect(320, 352, 300, 200);

// Adds a cover picture to the view and keeps what the finish call-back saw. The members belong to
// the fixture and not to one overlay, so a test that waits for several overlays has to set
// finishedCalls back to 0 itself.
class AnimateLayerTest : public PieceTest {
protected:
    void SetUp() override {
        PieceTest::SetUp();
        cover = engine::Sprite::createWithSpriteFrameName("piece_anchor_0.png");
        // The removal lists of a record name children of the view by node name, so the cover goes
        // by "piece_cover.png" although it shows another frame.
        cover->setName("piece_cover.png");
        view->addChild(cover);
    }
    // Lays the overlay over the view as the view does; counts the calls of `finished`.
    AnimateLayer* play(const ValueMap& record) {
        AnimateLayer* layer = AnimateLayer::create(record, kRect, view, [this](engine::Ref* sender) {
            finishedWith = sender;
            ++finishedCalls;
            soundsAtFinish = app->audio().playedEffects().size();
        });
        if (layer) {
            layer->setLocalZOrder(999);
            scene->addChild(layer);
        }
        return layer;
    }
    // Frames until the overlay calls back (at most 10 s); -1 for never.
    int framesUntilFinished() {
        // Steps before it looks, so the result counts from 1. A finish left over from an earlier
        // overlay would end the wait after one frame.
        for (int frame = 1; frame <= 600; ++frame) {
            app->step();
            if (finishedCalls > 0)
                return frame;
        }
        return -1;
    }
    // The overlay's pictures showing frame `name`.
    std::vector<engine::Sprite*> pictures(AnimateLayer* layer, const std::string& name) const {
        std::vector<engine::Sprite*> found;
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        // Goes by the frame on display, not by node name, and looks at the direct children of this
        // one overlay, so two overlays in the scene do not get mixed up.
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->isFrameDisplayed(frame))
                found.push_back(sprite);
        }
        return found;
    }
    ValueMap record200() const { return data->getAnimationData(200).asValueMap(); }
    static ValueMap steps(std::initializer_list<const char*> frames, ValueMap more = {}) {
        engine::ValueVector images;
        // Wraps each name in a list of its own, which makes it a step with a single picture: two
        // names give two steps. An "images" key already in `more` is overwritten.
        for (const char* frame : frames)
            images.push_back(list({Value(frame)}));
        more["images"] = Value(images);
        return more;
    }

    engine::Sprite* cover = nullptr;
    engine::Ref* finishedWith = nullptr;
    int finishedCalls = 0;
    // Number of effects played when the call-back ran. If it still equals the total afterwards, no
    // sound came later than the call-back.
    std::size_t soundsAtFinish = 0;
};

TEST_F(AnimateLayerTest, ThreeStepsWithFourSoundsEndAfterFourAndAHalfSeconds) {
    AnimateLayer* layer = play(record200());
    ASSERT_NE(layer, nullptr);
    EXPECT_FLOAT_EQ(layer->getDuration(), 0.3f) << "no duration: 0.3 s";
    EXPECT_EQ(layer->getContentSize(), engine::Size(640, 960));
    EXPECT_EQ(layer->getOpacity(), 0);
    takeEffects();

    app->step();
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_step_0.mp3"}) << "step 0 starts at once";
    // Takes the count to frame 89. The two frames after the silence check cover 90 and 91, so the
    // sound may fall on either without failing the test.
    frames(88);  // 1.5 s less one frame
    EXPECT_TRUE(takeEffects().empty());
    frames(2);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_step_1.mp3"});
    frames(88);
    EXPECT_TRUE(takeEffects().empty());
    frames(2);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_step_2.mp3"});

    const int rest = framesUntilFinished();
    // 181 frames have run before the wait: 1 + 88 + 2 + 88 + 2.
    EXPECT_NEAR(181 + rest, 270, 1) << "4.5 s after the start";
    EXPECT_EQ(finishedCalls, 1);
    // Compares addresses and nothing more; the overlay has left the scene by now, so it must not
    // be used through `layer`.
    EXPECT_EQ(finishedWith, layer);
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_end.mp3"});
    EXPECT_EQ(soundsAtFinish, app->audio().playedEffects().size()) << "the last sound comes before finished";
    EXPECT_EQ(app->findNodeOfType<AnimateLayer>(), nullptr) << "the overlay has left the scene";
    frames(60);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_TRUE(app->logged("animateLayer解放"));
}

TEST_F(AnimateLayerTest, PicturesFadeInStayAndGiveWayToTheNextStep) {
    AnimateLayer* layer = play(record200());
    app->step();
    const std::vector<engine::Sprite*> first = pictures(layer, "piece_anim_0.png");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0]->getScale(), 6) << "as wide as the rectangle";
    EXPECT_EQ(first[0]->getPosition(), kRect.origin);
    frames(18);
    EXPECT_EQ(first[0]->getOpacity(), 255) << "fully shown after 0.3 s";
    EXPECT_EQ(cover->getOpacity(), 0) << "the named child of the view fades with step 0";
    EXPECT_EQ(cover->getParent(), view) << "faded, not removed";

    // Brings the total to 1 + 18 + 80 = 99 frames, 9 past the start of step 1 at frame 90. That is
    // half of the 18 frames a fade takes, so both pictures stand near half of 255.
    frames(71 + 9);  // 0.15 s into step 1: the two steps cross-fade
    ASSERT_EQ(pictures(layer, "piece_anim_1.png").size(), 1u);
    EXPECT_NEAR(first[0]->getOpacity(), 128, 10);
    EXPECT_NEAR(pictures(layer, "piece_anim_1.png")[0]->getOpacity(), 128, 10);
    frames(10);
    EXPECT_TRUE(pictures(layer, "piece_anim_0.png").empty()) << "removed after its fade";

    // Goes on from frame 109 to frame 264, 6 short of the end at 270. The overlay has to be still
    // there, because its children are read next.
    frames(180 - 20 - 90 + 85);  // late in the last step
    const std::vector<engine::Sprite*> last = pictures(layer, "piece_anim_2.png");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]->getOpacity(), 255) << "the last step's pictures do not fade";
}

TEST_F(AnimateLayerTest, TheGreyBackFadesInWithTheFirstStepAndStaysToTheEnd) {
    AnimateLayer* layer = play(record200());
    app->step();
    engine::Sprite* back = nullptr;
    for (engine::Node* child : layer->getChildren()) {
        auto* sprite = static_cast<engine::Sprite*>(child);
        if (sprite->getTexture() == nullptr)
            back = sprite;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getContentSize(), engine::Size(300, 200));
    EXPECT_EQ(back->getColor(), engine::Color3B(240, 240, 240));
    EXPECT_EQ(back->getPosition(), kRect.origin);
    frames(18);
    EXPECT_EQ(back->getOpacity(), 255);
    // Stops at frame 259, inside the last step, so the back has outlasted the step changes at 90
    // and 180.
    frames(240);
    EXPECT_EQ(back->getParent(), layer);
    EXPECT_EQ(back->getOpacity(), 255);
}

TEST_F(AnimateLayerTest, AFlagPictureJoinsItsStepOnlyWhileItsFlagIsSet) {
    AnimateLayer* without = play(record200());
    frames(100);
    EXPECT_TRUE(pictures(without, "piece_anim_flag.png").empty());
    // Set between the two overlays, so the first is built without the flag and the second with it.
    // The first is at frame 200 of 270 when the test ends and runs beside the second.
    data->setEnableFlag(216);
    AnimateLayer* with = play(record200());
    frames(100);
    ASSERT_EQ(pictures(with, "piece_anim_flag.png").size(), 1u);
    EXPECT_FLOAT_EQ(pictures(with, "piece_anim_flag.png")[0]->getScale(), 3) << "100 points wide";
}

TEST_F(AnimateLayerTest, StepLengthFollowsTheFadeTime) {
    struct Case {
        const char* name;
        ValueMap record;
        int frames;
    };
    // The frame counts are the number of steps times their length. A fade of 0.5 s makes a step
    // 1.7 s or 102 frames long, so three steps take 306. A duration of 0 counts as the default 0.3
    // s: with no fade time at all the step would take 72 frames, not 90.
    const Case cases[] = {
        {"one step", steps({"piece_anim_0.png"}), 90},
        {"fades of 0.5 s",
         steps({"piece_anim_0.png", "piece_anim_1.png", "piece_anim_2.png"}, map({{"duration", Value(0.5)}})),
         306},
        {"a duration of 0", steps({"piece_anim_0.png"}, map({{"duration", Value(0)}})), 90},
        {"a missing frame keeps its step", steps({"piece_anim_0.png", "piece_absent.png"}), 180},
        {"no images: one empty step", ValueMap(), 90},
        {"fewer removal lists than steps",
         steps({"piece_anim_0.png", "piece_anim_1.png"},
               map({{"images_remove", list({list({Value("piece_cover.png")})})}})),
         180},
        {"fewer sounds than steps",
         steps({"piece_anim_0.png", "piece_anim_1.png"}, map({{"ses", list({Value("a.mp3")})}})), 180},
    };
    for (const Case& c : cases) {
        // framesUntilFinished() stops at a count above 0, so the count of the case before has to
        // go first.
        finishedCalls = 0;
        ASSERT_NE(play(c.record), nullptr) << c.name;
        EXPECT_NEAR(framesUntilFinished(), c.frames, 1) << c.name;
        EXPECT_EQ(finishedCalls, 1) << c.name;
    }
}

TEST_F(AnimateLayerTest, OneStepIsRemovedWithoutFading) {
    AnimateLayer* layer = play(steps({"piece_anim_0.png"}));
    // A fade-out of 0.3 s that ended with the step would have begun at frame 72, so full opacity
    // at frame 85 shows that there is none.
    frames(85);
    ASSERT_EQ(pictures(layer, "piece_anim_0.png").size(), 1u);
    EXPECT_EQ(pictures(layer, "piece_anim_0.png")[0]->getOpacity(), 255);
}

TEST_F(AnimateLayerTest, AFullScreenSequenceKeepsEveryPictureAndFadesNoChildOfTheView) {
    ValueMap record = record200();
    record["fullScreen"] = Value(true);
    AnimateLayer* layer = play(record);
    // Five frames before the end. In a sequence that is not full screen, the pictures of the first
    // two steps are gone by this time.
    frames(265);
    for (const char* frame : {"piece_anim_0.png", "piece_anim_1.png", "piece_anim_2.png"}) {
        ASSERT_EQ(pictures(layer, frame).size(), 1u) << frame;
        EXPECT_EQ(pictures(layer, frame)[0]->getOpacity(), 255) << frame;
    }
    EXPECT_EQ(cover->getOpacity(), 255);
    EXPECT_GT(framesUntilFinished(), 0);
}

TEST_F(AnimateLayerTest, TouchesReachNothingBelowWhileItRuns) {
    int touches = 0;
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touches](engine::Touch*, engine::Event*) {
        ++touches;
        return true;
    };
    listener->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    view->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, view);
    play(steps({"piece_anim_0.png"}));
    app->step();
    // The same tap is sent again after the overlay has ended. That second tap has to arrive, which
    // proves that the 0 here is the overlay's doing and not a tap that misses the listener.
    app->tap(engine::Vec2(320, 352));
    EXPECT_EQ(touches, 0);
    framesUntilFinished();
    app->step();
    app->tap(engine::Vec2(320, 352));
    EXPECT_EQ(touches, 1);
}

TEST_F(AnimateLayerTest, HidesThePanelAdsWhenItStarts) {
    play(steps({"piece_anim_0.png"}));
    // No frame has been stepped, so the call has to come while the overlay is created or added to
    // the scene. Other calls may be in the list too, hence the search.
    const std::vector<std::string> calls = testing_support::drainJavaCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hideAllPanelAd"), calls.end());
}

TEST_F(AnimateLayerTest, WithoutATargetNothingIsFaded) {
    AnimateLayer* layer = AnimateLayer::create(record200(), kRect, nullptr, nullptr);
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer);
    // Runs past the 270 frames of the sequence. Its first step would fade the cover, but without a
    // target there is no view in which to look the cover up.
    frames(300);
    EXPECT_EQ(cover->getOpacity(), 255);
    EXPECT_EQ(app->findNodeOfType<AnimateLayer>(), nullptr) << "ends without a finish call-back too";
}

}  // namespace
}  // namespace pieces_test
