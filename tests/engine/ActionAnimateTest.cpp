// Frame animations on sprites: which frame shows on which 1/60 s frame, loops, and the frame put
// back when the animation stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/engine/ActionTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using action_test::kFrame;
using action_test::Runner;

namespace {

// Frame 0 is the sprite's own picture and goes into no animation here, so shown() answering 0
// means the animation has left or restored the original.
class AnimateTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i <= 5; ++i) {
            frames.emplace_back(SpriteFrame::create("propeller.png", Rect(i * 10.0f, 0, 10, 10 + i)));
        }
        sprite = Sprite::createWithSpriteFrame(frames[0].get());
    }
    void TearDown() override {
        sprite = nullptr;
        frames.clear();
        AutoreleasePool::getInstance().clear();
    }

    // Frames 1..count of the set, one unit each.
    Animation* animation(int count, float delay, unsigned int loops, bool restore) {
        // count may be at most 5, since frame 0 is left out of the six.
        Animation* made = Animation::create();
        for (int i = 1; i <= count; ++i)
            made->addSpriteFrame(frames[i].get());
        made->setDelayPerUnit(delay);
        made->setLoops(loops);
        made->setRestoreOriginalFrame(restore);
        return made;
    }
    // The index in `frames` of the frame the sprite shows; -1 when none of them.
    int shown() const {
        // Compares object identity, not picture or rectangle, so a copy of a frame would count as
        // none.
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (sprite->getSpriteFrame() == frames[i].get())
                return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<RefPtr<SpriteFrame>> frames;
    RefPtr<Sprite> sprite;
};

}  // namespace

TEST_F(AnimateTest, EachFrameShowsFromTheTimeTheFramesBeforeItAddUpTo) {
    // Five frames of 1/30 s, endless: two 1/60 s frames each, starting with the first at once.
    Runner runner(Animate::create(animation(5, 1.0f / 30, 4294967295u, true)), sprite.get());
    // The first entry is taken before any step, so entry k shows frame (k / 2) % 5 + 1: entry 9 is
    // 5, entry 10 starts over with 1, entry 22 is 2.
    std::vector<int> seen{shown()};
    for (int i = 0; i < 22; ++i) {
        runner.frames(1);
        seen.push_back(shown());
    }
    const std::vector<int> expected{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 1, 1, 2};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(runner.finished);
    runner.stop();
    EXPECT_EQ(shown(), 0) << "the frame shown before the animation comes back";
}

TEST_F(AnimateTest, CountedLoopsEndOnTheirFrameAndRestoreOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool restore;
        int shownAtEnd;
    };
    const Case cases[] = {{"kept", false, 2}, {"restored", true, 0}};
    for (const Case& c : cases) {
        // The kept case leaves frame 2 on the sprite; without this the restored case would take
        // that as the original to put back.
        sprite->setSpriteFrame(frames[0].get());
        Runner runner(Animate::create(animation(2, 0.1f, 2, c.restore)), sprite.get());
        // Each picture lasts 0.1 s or 6 steps and a loop 12, so step 18 is where the second
        // picture of the second loop begins.
        runner.frames(18);
        EXPECT_EQ(shown(), 2) << c.name;  // second loop, second frame
        runner.frames(5);
        EXPECT_FALSE(runner.finished) << c.name;
        runner.frames(1);
        EXPECT_TRUE(runner.finished) << c.name << ": 2 loops of 0.2 s end on frame 24";
        EXPECT_EQ(shown(), c.shownAtEnd) << c.name;
    }
}

TEST_F(AnimateTest, FramesMayLastSeveralUnits) {
    Animation* uneven = Animation::create();
    // The units are 1, 3 and 1, five of 0.05 s or 3 steps each: frame 1 holds for steps 0 to 2,
    // frame 2 from 3 to 11, frame 3 from 12, and the end is step 15.
    uneven->addSpriteFrame(frames[1].get(), 1);
    uneven->addSpriteFrame(frames[2].get(), 3);
    uneven->addSpriteFrame(frames[3].get(), 1);
    uneven->setDelayPerUnit(0.05f);
    Runner runner(Animate::create(uneven), sprite.get());
    EXPECT_FLOAT_EQ(runner.action->getDuration(), 0.25f);
    runner.frames(3);
    EXPECT_EQ(shown(), 2);
    runner.frames(8);
    EXPECT_EQ(shown(), 2);
    runner.frames(1);
    EXPECT_EQ(shown(), 3);
    runner.frames(3);
    EXPECT_TRUE(runner.finished);
}

TEST_F(AnimateTest, AnAnimationInASequenceHandsOnOnItsLastFrame) {
    int calledOn = 0;
    int frame = 0;
    Runner runner(Sequence::create(Animate::create(animation(3, 0.1f, 1, false)),
                                   CallFunc::create([&] { calledOn = frame; })),
                  sprite.get());
    // The callback reads this loop variable by reference, so calledOn gets the step it ran in: 3
    // pictures of 6 steps make 18.
    for (frame = 1; frame <= 30; ++frame)
        runner.frames(1);
    EXPECT_EQ(calledOn, 18);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, StoppingAllActionsOfTheSpriteRestoresItsFrame) {
    Director* director = Director::getInstance();
    // The Director is shared by the process, so it is reset before and after.
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
    scene->addChild(sprite.get());
    sprite->runAction(Animate::create(animation(5, 1.0f / 30, 4294967295u, true)));
    // Seven steps of 1/60 s at two steps a picture: 7 / 2 is 3, so the fourth picture shows.
    for (int i = 0; i < 7; ++i)
        director->mainLoop(kFrame);
    EXPECT_EQ(shown(), 4);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), 0);
    director->reset();
}

TEST_F(AnimateTest, BadAnimationsDoNothingHarmful) {
    testing_support::LogCapture logs;
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    Animation* withHole = animation(2, 0.1f, 1, false);
    withHole->addSpriteFrame(nullptr);
    EXPECT_EQ(withHole->getFrames().size(), 2u);
    EXPECT_TRUE(logs.contains("missing sprite frame"));

    // With no frames the duration is zero: one step finishes it and the sprite's picture stays.
    Runner empty(Animate::create(Animation::create()), sprite.get());
    empty.frames(1);
    EXPECT_TRUE(empty.finished);
    EXPECT_EQ(shown(), 0);

    RefPtr<Node> plain = Node::create();
    // On a node that is no sprite the action still ends within its 12 steps; it only logs.
    Runner notASprite(Animate::create(animation(2, 0.1f, 1, true)), plain.get());
    notASprite.frames(12);
    EXPECT_TRUE(notASprite.finished);
    EXPECT_TRUE(logs.contains("not a sprite"));
}
