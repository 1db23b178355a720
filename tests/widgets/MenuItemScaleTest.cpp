/*
 * Presses, drags and releases a MenuItemScale inside a real menu and follows its scale frame by
 * frame. The central rule is that the growth is relative to the scale the button rests at, and
 * that this resting scale is restored before the callback runs. place() builds the button and its
 * menu, and the callback notes the scale it sees. The last test leaves the menu out and checks how
 * the pressed image is made when the button comes from files.
 */
#include <gtest/gtest.h>

#include <vector>

#include "MenuItemScale.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Vec2;
using widgets_test::framesOf;

namespace {

class MenuItemScaleTest : public widgets_test::WidgetFixture {
protected:
    // A 100 x 40 button at (300, 200) in a menu at the origin; each tap notes the button's scale.
    MenuItemScale* place(float scale, bool withCallback = true) {
        // One sprite serves as both the normal and the pressed face, so a change of size can come
        // only from the scale.
        engine::Sprite* face = rectangle(100, 40);
        button =
            MenuItemScale::create(face, face,
                                  withCallback ? MenuItemScale::Callback([this](engine::Ref* sender) {
                                      // Reading the scale inside the callback catches a button
                                      // that is restored too late, which a check after touchUp
                                      // could miss.
                                      scalesAtTap.push_back(static_cast<MenuItemScale*>(sender)->getScale());
                                  })
                                               : MenuItemScale::Callback());
        EXPECT_NE(button, nullptr);
        button->setPosition(300, 200);
        // Set after creation, so the button has to respect a resting scale it did not know when it
        // was made.
        button->setScale(scale);
        // The null ends the variable list of items.
        auto* menu = engine::Menu::create(button, nullptr);
        menu->setPosition(Vec2::ZERO);
        scene()->addChild(menu);
        return button;
    }

    const Vec2 centre{300, 200};
    MenuItemScale* button = nullptr;
    std::vector<float> scalesAtTap;
};

TEST_F(MenuItemScaleTest, GrowsWhilePressedAndIsBackAtRestWhenItsCallbackRuns) {
    place(0.5f);
    EXPECT_TRUE(app_->logged("スケールタップ"));
    app_->touchDown(centre);
    advanceFrames(framesOf(0.1f));
    // The pressed size is a factor on the resting scale: 0.5 * 1.1 = 0.55.
    EXPECT_FLOAT_EQ(button->getScale(), 0.55f);
    app_->touchUp(centre);
    ASSERT_EQ(scalesAtTap.size(), 1u);
    EXPECT_FLOAT_EQ(scalesAtTap[0], 0.5f);
    // Further frames must leave the scale alone; a growth or shrink action still running would
    // show here.
    advanceFrames(framesOf(0.2f));
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f);
}

TEST_F(MenuItemScaleTest, ALiftOffTheButtonShrinksItOverATenthOfASecondWithoutATap) {
    place(1.0f);
    app_->touchDown(centre);
    advanceFrames(framesOf(0.1f));
    // The button covers x 250 to 350 and y 180 to 220, so this point is well outside it.
    app_->touchMove(Vec2(600, 500));
    // Three of the six frames of the shrink, so the scale lies strictly between 1.1 and 1.0.
    advanceFrames(framesOf(0.05f));
    EXPECT_GT(button->getScale(), 1.0f);
    EXPECT_LT(button->getScale(), 1.1f);
    advanceFrames(framesOf(0.05f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    app_->touchUp(Vec2(600, 500));
    EXPECT_TRUE(scalesAtTap.empty());
}

TEST_F(MenuItemScaleTest, QuickPressesDuringTheShrinkNeverRatchetTheSize) {
    place(1.0f);
    button->setTappedScale(1.5f);
    // Each round presses again two frames into the previous shrink, while the button is still
    // larger than 1.0. If a press took the current scale as the resting one, say 1.2, it would
    // grow to 1.8 and the size would climb from round to round.
    for (int press = 0; press < 5; ++press) {
        app_->touchDown(centre);
        advanceFrames(framesOf(0.1f));
        app_->touchMove(Vec2(600, 500));  // off the button: the shrink starts, no tap
        advanceFrames(2);
        app_->touchUp(Vec2(600, 500));
    }
    app_->touchDown(centre);
    advanceFrames(framesOf(0.1f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.5f);
    app_->touchUp(centre);
    // No frame is advanced after the release: the resting scale is back at once on a tap, while a
    // drag off the button shrinks it gradually.
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
}

TEST_F(MenuItemScaleTest, ADisabledButtonNeitherGrowsNorTaps) {
    place(1.0f);
    button->setEnabled(false);
    app_->touchDown(centre);
    advanceFrames(framesOf(0.1f));
    EXPECT_FLOAT_EQ(button->getScale(), 1.0f);
    app_->touchUp(centre);
    EXPECT_TRUE(scalesAtTap.empty());
}

TEST_F(MenuItemScaleTest, ASoundNumberIsOnlyLogged) {
    place(1.0f);
    button->setSeNo(3);
    EXPECT_EQ(button->getSeNo(), 3);
    app_->tap(centre);
    EXPECT_TRUE(app_->logged("サウンドは3"));
    // The recording backend keeps the calls made to it, so an empty list shows that the number
    // reached no audio.
    EXPECT_TRUE(app_->audio().getCalls().empty());
}

TEST_F(MenuItemScaleTest, WithoutACallbackATapOnlyRestoresTheScale) {
    place(0.8f, false);
    app_->touchDown(centre);
    // The release comes 0.05 s into the press, and the scale must be restored without waiting for
    // a running growth.
    advanceFrames(3);
    app_->touchUp(centre);
    EXPECT_FLOAT_EQ(button->getScale(), 0.8f);
    EXPECT_FALSE(app_->logged("サウンドは"));
}

TEST_F(MenuItemScaleTest, TheFileFormDarkensAMissingPressedImageAndFailsWithoutTheNormalOne) {
    const char* file = ESCAPE_FIXTURES_DIR "/atlas/button.png";
    MenuItemScale* darkened = MenuItemScale::create(file, nullptr, nullptr);
    ASSERT_NE(darkened, nullptr);
    ASSERT_NE(darkened->getSelectedImage(), nullptr);
    // The pressed image must be a separate node, because tinting a shared one would darken the
    // normal image too.
    EXPECT_NE(darkened->getSelectedImage(), darkened->getNormalImage());
    EXPECT_EQ(darkened->getSelectedImage()->getColor(), engine::Color3B(105, 105, 105));
    EXPECT_EQ(darkened->getNormalImage()->getColor(), engine::Color3B::WHITE);
    MenuItemScale* both = MenuItemScale::create(file, file, nullptr);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->getSelectedImage()->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(MenuItemScale::create("nowhere.png", nullptr, nullptr), nullptr);
    // The cast selects the file form of create; a bare nullptr would fit the form that takes nodes
    // as well.
    EXPECT_EQ(MenuItemScale::create(static_cast<const char*>(nullptr), nullptr, nullptr), nullptr);
}

}  // namespace
