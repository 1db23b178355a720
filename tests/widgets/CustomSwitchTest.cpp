/*
 * Drives a CustomSwitch through taps and direct setOn calls, then checks it three ways: its
 * reported state, the states noted by its callback, and the pixels at both ends of the track.
 * SetUp writes the two pictures before it creates the switch, since the switch is built from them.
 * Slides take time, so a test advances frames before it looks at the result, and ends() redraws
 * before it samples.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>
#include <utility>
#include <vector>

#include "CustomSwitch.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Color4B;
using engine::Vec2;
using widgets_test::framesOf;
using widgets_test::near;

namespace {

const Color4B kBackground(0, 0, 80, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kKnobGrey(128, 128, 128, 255);
const Color4B kGreen(0, 255, 0, 255);

// A 120 x 60 track scaled to 30 points high at (200, 200): it spans x 170 to 230, and the knob
// (12 points across the middle) stands at x 185 when off and 215 when on.
class CustomSwitchTest : public widgets_test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        writePicture("switchBack.png", 120, 60, kWhite);
        writePicture("thumb.png", 50, 50, kKnobGrey);
        scene()->addChild(engine::LayerColor::create(kBackground));
        // The height of 30 halves the 60-point-high track picture, which gives a width of 120 / 2
        // = 60. The callback records isOn() at the moment it runs, so the tests can tell that the
        // state has already changed by then.
        toggle = CustomSwitch::create(30, [this](engine::Ref* sender) {
            statesAtCallback.push_back(static_cast<CustomSwitch*>(sender)->isOn());
        });
        ASSERT_NE(toggle, nullptr);
        toggle->setPosition(200, 200);
        scene()->addChild(toggle);
    }

    // The colours at the left and the right end of the track.
    std::pair<Color4B, Color4B> ends() {
        // Without a fresh draw the pixels would still show the state of the previous one.
        draw();
        return {pixel(175, 200), pixel(225, 200)};
    }

    CustomSwitch* toggle = nullptr;
    std::vector<bool> statesAtCallback;
};

TEST_F(CustomSwitchTest, ANewSwitchIsOffWithAnUntintedTrackAndItsKnobLeft) {
    EXPECT_FALSE(toggle->isOn());
    EXPECT_TRUE(app_->logged("カスタムスイッチの意にっと30"));
    EXPECT_FLOAT_EQ(toggle->getSwitchSize().width, 60);
    EXPECT_FLOAT_EQ(toggle->getSwitchSize().height, 30);
    const auto [left, right] = ends();
    EXPECT_TRUE(near(left, kKnobGrey)) << "the knob at the off place";
    EXPECT_TRUE(near(right, kWhite)) << "the untinted track";
}

TEST_F(CustomSwitchTest, ATapSlidesTheKnobOverAFifthOfASecondTintsTheTrackAndCallsBackOnce) {
    app_->tap(Vec2(200, 200));
    // Checked before any frame is advanced: the state flips and the callback runs at the tap, not
    // at the end of the slide.
    EXPECT_EQ(statesAtCallback, std::vector<bool>{true});
    advanceFrames(framesOf(0.1f));
    draw();
    // Six of the twelve frames have passed, so the knob's centre is at (185 + 215) / 2 = 200.
    EXPECT_TRUE(near(pixel(200, 200), kKnobGrey)) << "halfway";
    advanceFrames(framesOf(0.1f));
    auto [left, right] = ends();
    EXPECT_TRUE(near(left, kGreen)) << "the green track";
    EXPECT_TRUE(near(right, kKnobGrey)) << "the knob at the on place";
    // The logged place is in the track picture's own points, before scaling: 170 + 90 / 2 = 215,
    // the on place.
    EXPECT_TRUE(app_->logged("アニメーション終了{90.000000,30.000000}"));

    app_->tap(Vec2(200, 200));
    advanceFrames(framesOf(0.2f));
    std::tie(left, right) = ends();
    EXPECT_TRUE(near(left, kKnobGrey));
    // A switch that has gone on and off again has a gray track, unlike the white one of a new
    // switch.
    EXPECT_TRUE(near(right, Color4B(166, 166, 166, 255))) << "the gray of the off state";
    EXPECT_EQ(statesAtCallback, (std::vector<bool>{true, false}));
}

TEST_F(CustomSwitchTest, SetOnMovesAtOnceAndNeverCallsBack) {
    toggle->setOn(true);
    app_->step();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(near(ends().first, kGreen));
    // Clearing the log makes the next check see just the messages of the repeated setOn.
    app_->logs().clear();
    toggle->setOn(true, true);
    EXPECT_FALSE(app_->logged("目的地")) << "already on: nothing happens";
    toggle->setOn(false, true);
    advanceFrames(framesOf(0.2f));
    EXPECT_FALSE(toggle->isOn());
    // Covers all three setOn calls above, at once or sliding, including the one that changed
    // nothing.
    EXPECT_TRUE(statesAtCallback.empty());
}

TEST_F(CustomSwitchTest, ColourChangesShowAtOnceOnlyForTheStateShown) {
    toggle->setOffColor(engine::Color3B(255, 0, 0));
    // While off, the knob covers the left end, so the track's colour is read at the right end;
    // while on it is the other way round.
    EXPECT_TRUE(near(ends().second, Color4B(255, 0, 0, 255))) << "off: recoloured at once";
    toggle->setOnColor(engine::Color3B(0, 0, 255));
    EXPECT_TRUE(near(ends().second, Color4B(255, 0, 0, 255))) << "off: the on colour is only stored";
    toggle->setOn(true);
    app_->step();
    EXPECT_TRUE(near(ends().first, Color4B(0, 0, 255, 255))) << "on: the stored on colour";
    toggle->setOffColor(engine::Color3B(255, 255, 0));
    EXPECT_TRUE(near(ends().first, Color4B(0, 0, 255, 255))) << "on: the off colour is only stored";
    toggle->setOn(false);
    app_->step();
    EXPECT_TRUE(near(ends().second, Color4B(255, 255, 0, 255)));
}

TEST_F(CustomSwitchTest, WithoutItsPicturesThereIsNoSwitch) {
    // SetUp has already built one switch from this picture, so a null result also shows that
    // creation needs the file itself and not just an earlier load.
    std::filesystem::remove(dataFolder_ + "thumb.png");
    EXPECT_EQ(CustomSwitch::create(30, nullptr), nullptr);
}

}  // namespace
