/*
 * Checks the two kinds of MoxIndicator: one picture turned in steps, and a numbered series of
 * frames shown in a loop. Both draw on the sprite frame cache, so each test registers its frames
 * with addFrame() before it creates the indicator. Time passes through advanceFrames(), and the
 * result is read from the rotation, the pixels or the frame on display. Creation returns null when
 * a frame is missing or the count is not positive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoxIndicator.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Color4B;
using widgets_test::framesOf;
using widgets_test::near;

namespace {

const Color4B kBackground(0, 0, 80, 255);
const Color4B kWhite(255, 255, 255, 255);

class MoxIndicatorTest : public widgets_test::WidgetFixture {
protected:
    // Compares the indicator with the cached frames dot0.png to dot(count - 1).png and returns the
    // first name that matches, or "none", so that a failed comparison prints readable names.
    std::string shownFrame(const MoxIndicator* indicator, int count) const {
        for (int i = 0; i < count; ++i) {
            const std::string name = "dot" + std::to_string(i) + ".png";
            if (indicator->isFrameDisplayed(
                    engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name)))
                return name;
        }
        return "none";
    }
};

TEST_F(MoxIndicatorTest, TheTurningPictureStepsThirtyDegreesEveryTenthOfASecond) {
    addFrame("loading.png", 40, 8, kWhite);  // a bar: its turn shows
    scene()->addChild(engine::LayerColor::create(kBackground));
    MoxIndicator* indicator = MoxIndicator::create();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getMode(), MoxIndicator::kTurning);
    indicator->setPosition(300, 300);
    scene()->addChild(indicator);
    draw();
    // The bar covers x 280 to 320 and y 296 to 304 while lying, so one of the two sampled points
    // is on it and the other is not; a quarter turn swaps them.
    EXPECT_TRUE(near(pixel(315, 300), kWhite)) << "lying";
    EXPECT_TRUE(near(pixel(300, 315), kBackground)) << "lying";

    advanceFrames(framesOf(0.1f));
    EXPECT_FLOAT_EQ(indicator->getRotation(), 30);
    advanceFrames(framesOf(0.2f));
    EXPECT_FLOAT_EQ(indicator->getRotation(), 90);
    draw();
    EXPECT_TRUE(near(pixel(300, 315), kWhite)) << "standing after three steps";
    EXPECT_TRUE(near(pixel(315, 300), kBackground)) << "standing after three steps";
    advanceFrames(framesOf(0.9f));
    // Twelve steps of 30 degrees. The angle keeps adding up and is not wrapped back to 0 at the
    // full turn.
    EXPECT_FLOAT_EQ(indicator->getRotation(), 360) << "a full turn in 1.2 s";

    // The extra reference keeps the node alive after it leaves its parent, so its rotation can
    // still be read below.
    indicator->retain();
    indicator->removeFromParent();
    advanceFrames(framesOf(0.5f));
    EXPECT_FLOAT_EQ(indicator->getRotation(), 360) << "it stops with the node";
    indicator->release();
    app_->step();
    // The release message can appear now that the reference taken above has been given back.
    EXPECT_TRUE(app_->logged("インジケーターの解放"));
}

TEST_F(MoxIndicatorTest, ASequenceShowsItsFramesInALoopAtTheInterval) {
    const Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int i = 0; i < 4; ++i)
        addFrame("dot" + std::to_string(i) + ".png", 10, 10, colours[i]);
    MoxIndicator* indicator = MoxIndicator::create(SwithInfo{"dot", 4, 0.25f});
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->getMode(), MoxIndicator::kSequence);
    scene()->addChild(indicator);
    // The first entry is taken before any time passes: frame 0 must be on display from the start.
    std::vector<std::string> shown{shownFrame(indicator, 4)};
    // Five steps over four frames go once past the end, which shows the jump from dot3.png back to
    // dot0.png. Each step is 0.25 * 60 = 15 frames.
    for (int step = 0; step < 5; ++step) {
        advanceFrames(framesOf(0.25f));
        shown.push_back(shownFrame(indicator, 4));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"dot0.png", "dot1.png", "dot2.png", "dot3.png", "dot0.png",
                                               "dot1.png"}));
}

TEST_F(MoxIndicatorTest, WithoutItsFramesOrWithoutACountThereIsNoIndicator) {
    // With this frame present, a count of 0 or -3 has to be refused for the count itself and not
    // for a missing picture.
    addFrame("dot0.png", 10, 10, kWhite);
    struct Case {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        MoxIndicator* (*make)();
    };
    const Case cases[] = {
        {"no loading.png", [] { return MoxIndicator::create(); }},
        {"an unknown frame", [] { return MoxIndicator::create(std::string("nowhere.png")); }},
        {"a count of 0",
         [] {
             return MoxIndicator::create(SwithInfo{"dot", 0, 0.1f});
         }},
        {"a negative count",
         [] {
             return MoxIndicator::create(SwithInfo{"dot", -3, 0.1f});
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.make(), nullptr) << c.name;
    EXPECT_TRUE(app_->logged("at least one frame"));
}

}  // namespace
