/*
 * Tests the rating prompt and the row of stars it uses, from layout and taps to the votes sent
 * through Java. Sending is a round trip: a tap records a Java call, and the test plays the cloud
 * by calling FireBaseBridge with the answer, which is when a rating may be stored or an average
 * shown. StarReviewTest opens the prompt with an earlier rating in DataManager and counts the
 * closing callbacks in a Recorder. StarsSpriteTest exercises the widget by itself. Many checks
 * depend on elapsed time, because the prompt ignores star taps while it animates.
 */
#include <map>
#include <string>
#include <vector>

#include "DataManager.h"
#include "FireBaseBridge.h"
#include "StarReviewLayer.h"
#include "StarsSprite.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/periphery/PeripheryFixture.h"

namespace periphery_test {
namespace {

using testing_support::HeadlessApp;

// The 360 × 640 window: a panel of 288 × 384 with a title band of 153.6 and a button band of 76.8.
constexpr float kPanelLeft = 36, kPanelBottom = 128, kPanelWidth = 288, kPanelHeight = 384;
// The stars widget is 230.4 wide and centred on x = 180, so it begins at 64.8; a gap of 4.8 puts
// the first star at 69.6. The 46.08 is a fifth of the widget's width, not the size of a drawn
// star.
constexpr float kStarsLeft = 69.6f, kStarWidth = 46.08f;
// The area runs from 128 + 76.8 = 204.8 up over 153.6, so its middle is 281.6. That is below the
// drawn stars, which are centred at 335.36: a tap counts anywhere in the area's height and its x
// picks the star.
constexpr float kStarRowY = 281.6f;  // the middle of the star area

class Recorder : public StarsReviewLayerDelegate {
public:
    void didClosedStarsReviewLayer() override { ++closed; }
    int closed = 0;
};

// The delegate is a member of the fixture, and the layer is handed its address, so it has to live
// as long as the prompt does.
class StarReviewTest : public PeripheryTest {
protected:
    StarReviewLayer* open(int recorded) {
        // A value of 0 writes nothing and so does not clear an earlier rating. A test that opens
        // the prompt repeatedly must reset the record itself.
        if (recorded > 0)
            DataManager::sharedManager()->recordTitleData("recordreview", engine::Value(recorded));
        StarReviewLayer* layer = StarReviewLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setDelegate(&delegate_);
        scene()->addChild(layer);
        // Lets the opening animation end; until then the prompt ignores taps on the stars.
        app().advance(0.3f);
        return layer;
    }
    int recorded() { return DataManager::sharedManager()->getPlayTitleRecordData("recordreview").asInt(); }
    void tapStars(float x) { app().tap(engine::Vec2(x, kStarRowY)); }
    // The last field of a recorded call is the identifier that finishedTransaction needs to match
    // the answer to its request.
    static std::string lastField(const std::string& call) { return call.substr(call.rfind('|') + 1); }

    Recorder delegate_;
};

TEST_F(StarReviewTest, ThePromptLaysOutItsPanelMessageStarsAndButtons) {
    StarReviewLayer* layer = open(3);
    EXPECT_FALSE(layer->getIsAnimating());
    EXPECT_EQ(layer->getOpacity(), 80);
    const engine::Rect panel = HeadlessApp::worldRect(layer->getPanel());
    EXPECT_FLOAT_EQ(panel.origin.x, kPanelLeft);
    EXPECT_FLOAT_EQ(panel.origin.y, kPanelBottom);
    EXPECT_FLOAT_EQ(panel.size.width, kPanelWidth);
    EXPECT_FLOAT_EQ(panel.size.height, kPanelHeight);
    EXPECT_EQ(layer->getPanel()->getColor(), engine::Color3B(230, 230, 230));

    engine::Label* message = layer->getMessage();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getString(), "Congraturations!\nPlease rate this stage!");
    EXPECT_FLOAT_EQ(message->getFontSize(), 0.2f * 153.6f);
    // The message is centred in the title band at the top of the panel: 512 − 76.8 = 435.2.
    EXPECT_FLOAT_EQ(HeadlessApp::worldCenter(message).y, kPanelBottom + kPanelHeight - 153.6f / 2);

    StarsSprite* stars = layer->getStars();
    EXPECT_FLOAT_EQ(stars->getContentSize().width, 230.4f);
    EXPECT_FLOAT_EQ(stars->getContentSize().height, 46.08f);
    // The widget's local origin is the middle of its row, so converting zero gives the centre of
    // the stars in the window.
    const engine::Vec2 middle = stars->convertToWorldSpace(engine::Vec2::ZERO);
    EXPECT_FLOAT_EQ(middle.x, 180);
    EXPECT_FLOAT_EQ(middle.y, kPanelBottom + kPanelHeight - 153.6f - 46.08f / 2);
    // The rating recorded earlier is shown again when the prompt opens.
    EXPECT_FLOAT_EQ(stars->getRate(), 3);

    const engine::Rect area = layer->starArea();
    EXPECT_FLOAT_EQ(area.origin.y, kPanelBottom + 76.8f);
    EXPECT_FLOAT_EQ(area.size.height, 153.6f);
    for (const char* title : {"Cancel", "Submit"}) {
        engine::MenuItem* button = findButton(layer, title);
        ASSERT_NE(button, nullptr) << title;
        EXPECT_NEAR(HeadlessApp::worldCenter(button).y, kPanelBottom + 76.8f / 2, 0.01f) << title;
    }
    EXPECT_LT(HeadlessApp::worldCenter(findButton(layer, "Cancel")).x,
              HeadlessApp::worldCenter(findButton(layer, "Submit")).x);
}

TEST_F(StarReviewTest, ATapOnTheStarsChoosesOneToFiveAndNothingBelowIsTouched) {
    struct Case {
        const char* name;
        float x;
        float rate;
    };
    // Positions outside the stars are clamped: x = 37 still gives 1 and x = 323 gives 5. The
    // middle case taps at 69.6 + 46.08 × 2.5 = 184.8, that is 2.5 star widths in, which rounds up
    // to 3.
    const Case cases[] = {
        {"the left edge of the stars", kStarsLeft, 1},
        {"left of the stars", kPanelLeft + 1, 1},
        {"the middle of the third", kStarsLeft + kStarWidth * 2.5f, 3},
        {"right of the fifth", kPanelLeft + kPanelWidth - 1, 5},
    };
    StarReviewLayer* layer = open(0);
    for (const Case& c : cases) {
        tapStars(c.x);
        EXPECT_FLOAT_EQ(layer->getStars()->getRate(), c.rate) << c.name;
    }
    // Above the star area the touch is swallowed and chooses nothing.
    app().tap(engine::Vec2(kStarsLeft + kStarWidth * 1.5f, kPanelBottom + kPanelHeight - 10));
    // That tap's x of 138.72 would choose two stars inside the area. The rate is still the 5 left
    // by the last case, so the order of the cases matters here.
    EXPECT_FLOAT_EQ(layer->getStars()->getRate(), 5);
}

TEST_F(StarReviewTest, TheStarsChoiceIsInertWhileThePromptAppears) {
    // Built without open(), because that helper would let the opening animation run out before the
    // tap.
    StarReviewLayer* layer = StarReviewLayer::create();
    scene()->addChild(layer);
    EXPECT_TRUE(layer->getIsAnimating());
    tapStars(kStarsLeft + kStarWidth * 2.5f);
    EXPECT_FLOAT_EQ(layer->getStars()->getRate(), 0);
}

TEST_F(StarReviewTest, SubmitWithoutStarsShakesTurnsTheMessageRedAndSendsNothing) {
    StarReviewLayer* layer = open(0);
    tapNode(findButton(layer, "Submit"));
    // The refusal is followed along its timeline: red at once, black after 0.4 seconds, red again
    // at 0.7, and black with the animation over at 1.05.
    EXPECT_TRUE(layer->getIsAnimating());
    EXPECT_EQ(layer->getMessage()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    app().advance(0.4f);
    EXPECT_EQ(layer->getMessage()->getTextColor(), engine::Color4B(0, 0, 0, 255));
    app().advance(0.3f);
    EXPECT_EQ(layer->getMessage()->getTextColor(), engine::Color4B(255, 0, 0, 255));
    app().advance(0.35f);
    EXPECT_FALSE(layer->getIsAnimating());
    EXPECT_EQ(layer->getMessage()->getTextColor(), engine::Color4B(0, 0, 0, 255));
    // The shake moves the panel, so its left edge is compared with a tolerance to see that it came
    // back to its place.
    EXPECT_NEAR(HeadlessApp::worldRect(layer->getPanel()).origin.x, kPanelLeft, 0.01f);
    EXPECT_TRUE(javaCalls({"transactionPost"}).empty());
    // The prompt stays in the scene and the listener hears nothing, so the player can still choose
    // and submit.
    EXPECT_EQ(delegate_.closed, 0);
    EXPECT_EQ(layer->getParent(), scene());
}

TEST_F(StarReviewTest, SubmitSendsTheChangeOfTheCountersAndRecordsOnlyWhatTheCloudTook) {
    struct Case {
        const char* name;
        int recorded;
        int chosen;
        const char* sent;  // the transaction's path and arrays; empty: none
        bool ok;
        int recordedAfter;
    };
    // The first array names the counter that gains a vote and the second the one that loses it.
    // Going from 2 to 4 sends [4Stars] and [2Stars]; a first rating has nothing to take away, so
    // its second array is empty.
    const Case cases[] = {
        {"a second rating moves one vote", 2, 4, "transactionPost|Release/Stars/Christmas/|[4Stars]|[2Stars]",
         true, 4},
        {"a first rating takes from no counter", 0, 5, "transactionPost|Release/Stars/Christmas/|[5Stars]|[]",
         true, 5},
        {"a refused change keeps the earlier rating", 2, 4,
         "transactionPost|Release/Stars/Christmas/|[4Stars]|[2Stars]", false, 2},
        {"the same rating sends nothing", 3, 3, "", true, 3},
    };
    for (const Case& c : cases) {
        // The record outlives each prompt, and open(0) would leave it as it was, so it is cleared
        // before every case.
        DataManager::sharedManager()->recordTitleData("recordreview", engine::Value(0));
        delegate_.closed = 0;
        StarReviewLayer* layer = open(c.recorded);
        // Aims at the middle of the chosen star's fifth: for 4 stars, 69.6 + 46.08 × 3.5 = 230.88.
        tapStars(kStarsLeft + kStarWidth * (static_cast<float>(c.chosen) - 0.5f));
        app().advance(0.25f);
        tapNode(findButton(layer, "Submit"));
        const std::vector<std::string> calls = javaCalls({"transactionPost"});
        if (*c.sent) {
            ASSERT_EQ(calls.size(), 1u) << c.name;
            // The identifier at the end is cut off before comparing, since the table gives just
            // the path and the two arrays.
            EXPECT_EQ(calls[0].substr(0, calls[0].rfind('|')), c.sent) << c.name;
            // The new rating must not be stored on sending. It waits for the answer, so a refused
            // change leaves the earlier value in place.
            EXPECT_EQ(recorded(), c.recorded) << c.name << ": recorded before the answer";
            FireBaseBridge::getInstance()->finishedTransaction(lastField(calls[0]), c.ok);
        } else {
            EXPECT_TRUE(calls.empty()) << c.name;
        }
        EXPECT_EQ(recorded(), c.recordedAfter) << c.name;
        app().advance(0.3f);
        // The prompt closes and tells its listener once in each case, also when the change was
        // refused or nothing was sent.
        EXPECT_EQ(delegate_.closed, 1) << c.name;
        EXPECT_EQ(findIn<StarReviewLayer>(scene()), nullptr) << c.name;
    }
}

TEST_F(StarReviewTest, CancelFadesOutTellsTheListenerThenRemovesThePrompt) {
    StarReviewLayer* layer = open(0);
    tapStars(kStarsLeft + kStarWidth * 3.5f);
    app().advance(0.25f);
    tapNode(findButton(layer, "Cancel"));
    EXPECT_TRUE(layer->getIsAnimating());
    app().advance(0.1f);
    // The closing has two stages. At 0.1 seconds the listener has heard nothing, at 0.2 it is told
    // while the prompt is still in the scene, and by 0.32 the prompt is gone. A listener therefore
    // must not assume that the layer has already left.
    EXPECT_EQ(delegate_.closed, 0);
    app().advance(0.1f);
    EXPECT_EQ(delegate_.closed, 1);
    EXPECT_EQ(findIn<StarReviewLayer>(scene()), layer);
    app().advance(0.12f);
    EXPECT_EQ(findIn<StarReviewLayer>(scene()), nullptr);
    EXPECT_TRUE(javaCalls({"transactionPost"}).empty());
    // Four stars had been chosen, but Cancel discards the choice without storing or sending it.
    EXPECT_EQ(recorded(), 0);
}

class StarsSpriteTest : public PeripheryTest {
protected:
    StarsSprite* stars(float width = 200) {
        StarsSprite* widget = StarsSprite::create(width);
        scene()->addChild(widget);
        return widget;
    }
    static std::vector<float> fillWidths(const StarsSprite* widget) {
        std::vector<float> widths;
        // A hidden fill may keep an old width, so it is counted as 0 to compare what is actually
        // shown.
        for (const engine::Sprite* fill : widget->getFills())
            widths.push_back(fill->isVisible() ? fill->getContentSize().width : 0);
        return widths;
    }
};

TEST_F(StarsSpriteTest, FiveFramesSpacedAroundTheMiddleStarEachWithAClippedFill) {
    StarsSprite* widget = stars(200);
    // Five stars of 35 and six gaps of 25/6, one at each end and four between, make up the width
    // of 200.
    EXPECT_FLOAT_EQ(widget->getStarSize(), 35);
    EXPECT_FLOAT_EQ(widget->getGap(), 25.0f / 6);
    ASSERT_EQ(widget->getFrames().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const engine::Sprite* frame = widget->getFrames()[i];
        // Positions count from the middle star at 0 in steps of 35 + 25/6, about 39.17, so the
        // first star sits at about −78.33.
        EXPECT_FLOAT_EQ(frame->getPositionX(), (35 + 25.0f / 6) * static_cast<float>(i - 2)) << i;
        EXPECT_FLOAT_EQ(frame->getScale(), 35.0f / 20) << i;
        EXPECT_EQ(frame->getColor(), engine::Color3B(200, 200, 200)) << i;
        const engine::Sprite* fill = widget->getFills()[i];
        EXPECT_EQ(fill->getName(), "mask");
        // The fill is placed at the frame's left edge, half a star of 17.5 from its centre, so a
        // partial fill starts from the left.
        EXPECT_FLOAT_EQ(fill->getPositionX(), frame->getPositionX() - 17.5f) << i;
    }
}

TEST_F(StarsSpriteTest, TheRateFillsWholeStarsAndAPartOfTheNext) {
    struct Case {
        float rate;
        std::vector<float> widths;
    };
    // Each star takes up to one unit of the rate: 2.5 fills two stars and half of the third, 35 ×
    // 0.5 = 17.5, and 0.2 gives 7. One widget runs through the cases, so going from 5 down to 0.2
    // also checks that earlier fills disappear.
    const Case cases[] = {{2.5f, {35, 35, 17.5f, 0, 0}},
                          {0, {0, 0, 0, 0, 0}},
                          {5, {35, 35, 35, 35, 35}},
                          {0.2f, {7, 0, 0, 0, 0}}};
    StarsSprite* widget = stars(200);
    for (const Case& c : cases) {
        widget->setRate(c.rate);
        const std::vector<float> widths = fillWidths(widget);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(widths[i], c.widths[i], 1e-4f) << "rate " << c.rate << ", star " << i;
    }
}

TEST_F(StarsSpriteTest, AnAnimatedRateColoursAndPulsesTheChosenFrames) {
    StarsSprite* widget = stars(200);
    widget->setRate(3, true);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(widget->getFrames()[i]->getColor(),
                  i < 3 ? engine::Color3B::YELLOW : engine::Color3B(200, 200, 200))
            << i;
    }
    app().advance(0.1f);
    // The pulse is near its peak of 1.2 × 1.75 = 2.1 after 0.1 seconds and back at 1.75 by 0.22.
    // The fifth frame is not among the chosen three and keeps its scale throughout.
    EXPECT_NEAR(widget->getFrames()[0]->getScale(), 1.2f * 1.75f, 0.05f);
    EXPECT_FLOAT_EQ(widget->getFrames()[4]->getScale(), 1.75f);
    app().advance(0.12f);
    EXPECT_FLOAT_EQ(widget->getFrames()[0]->getScale(), 1.75f);
}

TEST_F(StarsSpriteTest, TheAverageRateIsReadFromTheTitlesCounters) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::vector<int> values;
        bool ok;
        float rate;
    };
    // The average weights each star value by its votes: (3 + 5) / 2 = 4, and (2 × 1 + 4) / 3 = 2.
    // With no votes under known keys the result is 0, so there is no division by an empty total.
    const Case cases[] = {
        {"a three and a five", {"1Stars", "2Stars", "3Stars", "4Stars", "5Stars"}, {0, 0, 1, 0, 1}, true, 4},
        {"no counters", {}, {}, true, 0},
        {"unknown counters only", {"0Stars", "Total"}, {5, 9}, true, 0},
        {"a failed read", {}, {}, false, 0},
        {"two ones and a four", {"1Stars", "4Stars"}, {2, 1}, true, 2},
    };
    for (const Case& c : cases) {
        StarsSprite* widget = stars();
        // Starts from a rate other than the expected ones, so that a result of 0 is seen to come
        // from the answer and not from a fresh widget.
        widget->setRate(1);
        widget->readAverageRate(1);
        const std::vector<std::string> calls = javaCalls({"loadingMapValue"});
        ASSERT_EQ(calls, std::vector<std::string>{"loadingMapValue|Release/Stars/Guesthouse/"}) << c.name;
        // The answer carries the same path as the request, which is how the bridge finds who asked
        // for it.
        FireBaseBridge::getInstance()->gotMapValue(c.keys, c.values, "Release/Stars/Guesthouse/", c.ok);
        EXPECT_FLOAT_EQ(widget->getRate(), c.rate) << c.name;
        widget->removeFromParent();
        app().step();
        // Removing the widget must also end its observation of that path, once for each widget.
        EXPECT_EQ(javaCalls({"removeAllObserver"}),
                  std::vector<std::string>{"removeAllObserver|Release/Stars/Guesthouse/"})
            << c.name;
    }
}

TEST_F(StarsSpriteTest, AnAnswerAfterTheWidgetWentIsIgnored) {
    StarsSprite* widget = stars();
    widget->readAverageRate(0);
    // The widget goes away between the request and the answer. Its observer is dropped with it, so
    // the late counters must reach no freed widget, and the record shows one request followed by
    // one removal.
    widget->removeFromParent();
    app().step();
    FireBaseBridge::getInstance()->gotMapValue({"5Stars"}, {3}, "Release/Stars/Christmas/", true);
    EXPECT_EQ(javaCalls({"loadingMapValue", "removeAllObserver"}),
              (std::vector<std::string>{"loadingMapValue|Release/Stars/Christmas/",
                                        "removeAllObserver|Release/Stars/Christmas/"}));
}

}  // namespace
}  // namespace periphery_test
