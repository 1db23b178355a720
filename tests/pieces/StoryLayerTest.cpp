#include <gtest/gtest.h>

#include <algorithm>

#include "DataManager.h"
#include "PieceFixture.h"
#include "StoryLayer.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/JavaSide.h"

namespace pieces_test {
namespace {

using engine::Vec2;

const Vec2 kCentre(320, 480);

class StoryLayerTest : public PieceTest {
protected:
    // The base set-up has to run first, as the listeners below need its view and data.
    void SetUp() override {
        PieceTest::SetUp();
        // What lies below the story: a listener that claims every touch it hears.
        auto* below = engine::EventListenerTouchOneByOne::create();
        // Returning true claims the touch. The story is added to the scene after the view and so
        // hears touches first, which means that this count rises only when the story lets one
        // pass.
        below->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touchesBelow;
            return true;
        };
        below->onTouchEnded = [](engine::Touch*, engine::Event*) {};
        view->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below, view);
        view->getEventDispatcher()->addCustomEventListener(
            "willChangeBack", [this](engine::EventCustom* event) {
                // Reads the view at the time of the event, so a pair is right only if the new view
                // was set before the event was sent. The replace type comes as the event's user
                // data.
                viewChanges.push_back(
                    {data->getNowBack(), static_cast<engine::Value*>(event->getUserData())->asInt()});
            });
    }
    StoryLayer* play(StoryLayer* layer) {
        if (layer)
            scene->addChild(layer);
        return layer;
    }
    StoryLayer::ClosedCallback closed() {
        return [this](engine::Ref* sender) {
            closedWith = sender;
            ++closedCalls;
        };
    }
    // Finds the first label among the direct children. Null means that no message is on screen,
    // which the tests use to see the gap between two messages.
    engine::Label* label(StoryLayer* layer) const {
        for (engine::Node* child : layer->getChildren()) {
            if (auto* found = dynamic_cast<engine::Label*>(child))
                return found;
        }
        return nullptr;
    }
    // Compares pointers only and never looks into `layer`, which may already be gone once the
    // story has closed.
    bool onScreen(StoryLayer* layer) const { return app->findNodeOfType<StoryLayer>() == layer; }
    // Type 1 shows the text on a band, the child named "CutIn"; type 0 dims the whole layer
    // instead.
    static Message cutIn(const char* text) {
        Message message;
        message.type = 1;
        message.text = text;
        return message;
    }

    int touchesBelow = 0;
    int closedCalls = 0;
    engine::Ref* closedWith = nullptr;
    std::vector<std::pair<int, int>> viewChanges;  // view, replace type
};

TEST_F(StoryLayerTest, TheOpeningShowsItsBandsChangesTheViewAndClosesOnce) {
    StoryLayer* layer = play(StoryLayer::create("opening", closed()));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 999);
    // The fixture emptied this list at the end of its set-up, so a call found here comes from
    // creating or adding the story.
    const std::vector<std::string> calls = testing_support::drainJavaCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "hideAllPanelAd"), calls.end()) << "ads hidden at once";

    app->step();
    engine::Label* text = label(layer);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Where am I?");
    EXPECT_EQ(text->getTextColor(), engine::Color4B(255, 255, 255, 255));
    // Sizes are fractions of the 640 x 960 screen: 0.03 * 960 = 28.8 for the font and 0.85 * 640 =
    // 544 for the line width.
    EXPECT_FLOAT_EQ(text->getFontSize(), 0.03f * 960);
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), 0.85f * 640);
    EXPECT_EQ(text->getLocalZOrder(), 2);
    EXPECT_EQ(text->getPosition(), Vec2(320, 480));
    auto* band = static_cast<engine::Sprite*>(layer->getChildByName("CutIn"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getColor(), engine::Color3B(0x36, 0xad, 0xe0)) << "the colour named \"blue\"";
    EXPECT_EQ(band->getContentSize(), engine::Size(640, 240));

    // This tap falls into the fade-in. It has to be claimed, yet it must not dismiss the message
    // now or later, which the same label pointer shows 20 frames on.
    frames(15);
    app->tap(kCentre);
    EXPECT_EQ(touchesBelow, 0) << "claimed while it appears";
    frames(20);
    EXPECT_EQ(band->getOpacity(), 180);
    EXPECT_EQ(text->getOpacity(), 255);
    EXPECT_EQ(label(layer), text) << "the tap during the fade-in was not remembered";

    app->tap(kCentre);
    // The fade-out takes about 18 frames. The view change waits for its end, so 17 frames show
    // none and two more show it.
    frames(17);
    EXPECT_TRUE(viewChanges.empty()) << "the fade-out of the first message";
    frames(2);
    ASSERT_EQ(viewChanges.size(), 1u);
    EXPECT_EQ(viewChanges[0], std::make_pair(2, 4)) << "view 2 fades in over 0.5 s";
    EXPECT_EQ(label(layer), nullptr);
    app->tap(kCentre);
    EXPECT_EQ(touchesBelow, 0) << "once shown, the story claims every touch";

    // The wait of 1.0 s is 60 frames: after 58 there is still no label, and two more bring it.
    frames(58);
    EXPECT_EQ(label(layer), nullptr);
    frames(2);
    ASSERT_NE(label(layer), nullptr) << "1.0 s after the view change";
    EXPECT_EQ(label(layer)->getString(), "The door is locked.");
    EXPECT_EQ(static_cast<engine::Sprite*>(layer->getChildByName("CutIn"))->getColor(),
              engine::Color3B(0, 0, 0))
        << "no colour: black";
    frames(31);
    app->tap(kCentre);
    frames(17);
    EXPECT_EQ(closedCalls, 0);
    frames(2);
    EXPECT_EQ(closedCalls, 1);
    EXPECT_EQ(closedWith, layer);
    EXPECT_FALSE(onScreen(layer));
    // Half a second more would reveal a second call of the callback.
    frames(30);
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(app->logged("ストーリーレイヤーを解放します。"));
}

TEST_F(StoryLayerTest, TapsReachTheViewBeforeTheFirstMessageAppears) {
    // The first argument is a delay of 1 s before the first message. Until then a tap passes
    // through to the view; from the first message on the story claims it, so the count stays at 1.
    StoryLayer* layer = play(StoryLayer::create(1.0f, {cutIn("Wait.")}, closed()));
    app->step();
    app->tap(kCentre);
    EXPECT_EQ(touchesBelow, 1);
    EXPECT_EQ(label(layer), nullptr);
    frames(60);
    ASSERT_NE(label(layer), nullptr);
    app->tap(kCentre);
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(StoryLayerTest, EveryMessageNeedsItsTapAndPlaysItsSound) {
    takeEffects();
    StoryLayer* layer = play(StoryLayer::create("piece_three", closed()));
    EXPECT_EQ(takeEffects(), std::vector<std::string>{"piece_story.mp3"}) << "at once";
    const std::vector<std::string> expected = {"First.", "Second.", "Third."};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i == 2) {
            // "xyz" names no view: the view stays, but the text still waits its second.
            frames(59);
            EXPECT_EQ(label(layer), nullptr);
        }
        frames(1);
        ASSERT_NE(label(layer), nullptr) << i;
        EXPECT_EQ(label(layer)->getString(), expected[i]);
        frames(60);
        EXPECT_EQ(closedCalls, 0) << i;
        app->tap(kCentre);
        frames(18);
    }
    EXPECT_EQ(closedCalls, 1);
    EXPECT_TRUE(viewChanges.empty()) << "\"xyz\" names no view";
    EXPECT_TRUE(app->logged("xyz"));
}

TEST_F(StoryLayerTest, ColoursComeFromTheTableOrFallBack) {
    StoryLayer* layer = play(StoryLayer::create("piece_three", closed()));
    app->step();
    EXPECT_EQ(static_cast<engine::Sprite*>(layer->getChildByName("CutIn"))->getColor(),
              engine::Color3B(0x1a, 0x2b, 0x3c));
    // 31 frames finish the fade-in, so the tap counts. The next 20 cover the fade-out and bring
    // the second message, whose colour name is unknown and leaves its text white.
    frames(31);
    app->tap(kCentre);
    frames(20);
    ASSERT_NE(label(layer), nullptr);
    EXPECT_EQ(label(layer)->getTextColor(), engine::Color4B(255, 255, 255, 255)) << "a name not in the table";
}

TEST_F(StoryLayerTest, TextsFollowTheDeviceLanguage) {
    // Set before the story is created, so that its texts are chosen in Japanese.
    setLanguageTag("ja-JP");
    StoryLayer* layer = play(StoryLayer::create("piece_three", closed()));
    app->step();
    EXPECT_EQ(label(layer)->getString(), "First. (ja)");
    frames(31);
    app->tap(kCentre);
    frames(20);
    ASSERT_NE(label(layer), nullptr);
    EXPECT_EQ(label(layer)->getString(), "") << "no Japanese text: empty, and it still waits";
    frames(60);
    EXPECT_EQ(closedCalls, 0);
}

TEST_F(StoryLayerTest, AStoryWithoutMessagesClosesAtOnce) {
    for (const char* key : {"nothing", "empty"}) {
        // Reset for each key, so that each story has to bring its own single callback.
        closedCalls = 0;
        StoryLayer* layer = play(StoryLayer::create(key, closed()));
        ASSERT_NE(layer, nullptr) << key;
        app->step();
        EXPECT_EQ(closedCalls, 1) << key;
        EXPECT_FALSE(onScreen(layer)) << key;
        EXPECT_TRUE(app->logged(std::string("\"") + key + "\" has no messages")) << key;
    }
    app->tap(kCentre);
    // With both layers gone, nothing above the view claims the tap any more.
    EXPECT_EQ(touchesBelow, 1);
}

TEST_F(StoryLayerTest, AReplacementRebuildsTheViewInPlaceWhenItsMessageIsDismissed) {
    StoryLayer* layer = play(StoryLayer::create({cutIn("1"), cutIn("2"), cutIn("3")}, closed()));
    // The first number counts messages from 1, so view 15 belongs to the message "2". Dismissing
    // "1" must therefore change nothing.
    layer->setReplace(2, 15);
    frames(31);
    app->tap(kCentre);
    EXPECT_TRUE(viewChanges.empty());
    // About 18 frames of fade-out and 30 of fade-in, with a few to spare, so the next tap finds
    // the second message fully shown.
    frames(51);
    app->tap(kCentre);
    // No frame is stepped after the tap: this change comes with the tap itself, unlike the one in
    // the opening, which waits for the fade-out.
    ASSERT_EQ(viewChanges.size(), 1u);
    EXPECT_EQ(viewChanges[0], std::make_pair(15, 0));
    ASSERT_NE(label(layer), nullptr) << "the second message is still fading out";
    EXPECT_EQ(label(layer)->getString(), "2");
}

TEST_F(StoryLayerTest, AFullScreenMessageDimsTheWholeLayer) {
    Message message = cutIn("Dark.");
    message.type = 0;
    // A colour that must have no effect: a message of this type dims in black.
    message.backColor = "ff0000";
    StoryLayer* layer = play(StoryLayer::create({message}, closed()));
    frames(31);
    EXPECT_EQ(layer->getOpacity(), 180);
    EXPECT_EQ(layer->getColor(), engine::Color3B(0, 0, 0)) << "always black";
    EXPECT_EQ(layer->getChildByName("CutIn"), nullptr);
    app->tap(kCentre);
    frames(9);
    // Half of the 18 frames are over, so about half of 180 is left; the tolerance allows for a
    // frame or so either way.
    EXPECT_NEAR(layer->getOpacity(), 90, 10);
    frames(10);
    EXPECT_EQ(closedCalls, 1);
}

}  // namespace
}  // namespace pieces_test
