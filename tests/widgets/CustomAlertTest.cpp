/*
 * Drives the alert widgets through a headless 960 x 640 app and checks their layout, colours,
 * timing, sounds and input blocking. Most tests go through the fixture's show(), which creates an
 * alert, adds it to the scene and steps frames until the opening animation is over, so that
 * measurements are taken at rest. Taps then start the close, and the callback notes the selected
 * index, the frame and whether the alert still had a parent. Expected positions are worked out
 * from the screen size rather than read back from the widget. Time passes in counted frames, so a
 * test can tell an event from one that comes a frame early.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentsAlert.h"
#include "CustomAlert.h"
#include "MenuItemScale.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Rect;
using engine::Vec2;
using testing_support::HeadlessApp;
using widgets_test::framesOf;
using widgets_test::near;

namespace {

// The alert's measures at 960 x 640: the margin p, the panel, the button height.
constexpr float P = 0.04f * 640;
// With P = 25.6 the panel is 816 x 192; centred on the screen it spans x 72 to 888 and y 224 to
// 416.
constexpr float PANEL_WIDTH = 0.85f * 960;
constexpr float PANEL_HEIGHT = 0.3f * 640;
constexpr float BUTTON_HEIGHT = 0.052f * 640;

// Finds the alert's parts by walking its node tree and records what the callback reports. The
// recorded vectors are not emptied by show(), so a test that loops over cases clears the ones it
// reads.
class CustomAlertTest : public widgets_test::WidgetFixture {
protected:
    // Shows an alert over the scene and lets its opening animation end.
    CustomAlert* show(std::vector<std::string> buttons, const std::string& message = "Message") {
        // The alert passes itself as the sender, which is why the cast down to CustomAlert holds
        // and why its selected index can be read here.
        alert = CustomAlert::create("Title", message, std::move(buttons), [this](engine::Ref* sender) {
            auto* answered = static_cast<CustomAlert*>(sender);
            answers.push_back(answered->getSelectedButtonNum());
            callbackFrames.push_back(frame + 1);  // during the frame being stepped
            stillInScene.push_back(answered->getParent() != nullptr);
        });
        // A non-fatal check, because gtest's ASSERT macros return without a value and can't be
        // used in a function that returns a pointer.
        EXPECT_NE(alert, nullptr);
        scene()->addChild(alert);
        settle();
        return alert;
    }
    // 0.3 s is the whole opening: 0.15 s growing, 0.1 s shrinking back and 0.05 s more until the
    // dimming is complete.
    void settle() { steps(framesOf(0.3f)); }
    // The counter goes up after the app's step, so code that runs inside a step still sees the
    // number of frames completed before it.
    void steps(int count) {
        for (int i = 0; i < count; ++i) {
            app_->step();
            ++frame;
        }
    }
    // Relies on the panel being the alert's first child; a node inserted before it would mislead
    // the lookups built on this.
    engine::Node* panel() const { return alert->getChildren().front(); }
    static Rect worldRect(const engine::Node* node) { return HeadlessApp::worldRect(node); }
    Vec2 buttonCentre(int index) const { return HeadlessApp::worldCenter(buttonOf(index)); }
    // Buttons carry their index as tag. The cast to MenuItemScale skips other nodes that share the
    // tag, and nullptr means there is no such button, which the button count test uses as a
    // result.
    engine::Node* buttonOf(int index) const {
        for (engine::Node* child : panel()->getChildren())
            if (auto* menu = dynamic_cast<engine::Menu*>(child))
                for (engine::Node* item : menu->getChildren())
                    if (item->getTag() == index && dynamic_cast<MenuItemScale*>(item))
                        return item;
        return nullptr;
    }
    // Matches the whole string and returns the first hit, so a test needs a title, message and
    // button text that differ from one another.
    engine::Label* labelWith(const std::string& text) const {
        for (engine::Node* node : app_->findAllNodes(""))
            if (auto* label = dynamic_cast<engine::Label*>(node); label && label->getString() == text)
                return label;
        return nullptr;
    }

    // A plain pointer that owns nothing. Tests that read the alert after it has left the scene
    // retain it first and release it at the end.
    CustomAlert* alert = nullptr;
    std::vector<int> answers;
    std::vector<int> callbackFrames;
    std::vector<bool> stillInScene;
    int frame = 0;
};

// n buttons share the panel with n + 1 equal gaps. For two buttons the gap is 19.2, so each is
// (816 - 3 * 19.2) / 2 = 379.2 wide; for three the gap drops to 5.12 and the width is about 265.2.
TEST_F(CustomAlertTest, ButtonsFillTheRowWithOneGapBetweenThemAndAtBothEnds) {
    struct Case {
        std::vector<std::string> titles;
        float gap;
    };
    const Case cases[] = {
        {{"OK"}, 0.75f * P},
        {{"Yes", "No"}, 0.75f * P},
        {{"A", "B", "C"}, 0.2f * P},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.titles.size()) + " buttons";
        show(c.titles);
        const Rect panelRect = worldRect(panel());
        EXPECT_NEAR(panelRect.size.width, PANEL_WIDTH, 0.01f) << name;
        EXPECT_NEAR(panelRect.size.height, PANEL_HEIGHT, 0.01f) << name;
        EXPECT_NEAR(panelRect.getMidX(), 480, 0.01f) << name;
        EXPECT_NEAR(panelRect.getMidY(), 320, 0.01f) << name;
        const float n = static_cast<float>(c.titles.size());
        const float width = (PANEL_WIDTH - c.gap * (n + 1)) / n;
        // Walks from the panel's left edge to its right: each button must start one gap after the
        // previous end, and what remains after the last button must be one gap as well.
        float left = panelRect.getMinX();
        for (int i = 0; i < static_cast<int>(c.titles.size()); ++i) {
            const Rect button = worldRect(buttonOf(i));
            EXPECT_NEAR(button.getMinX() - left, c.gap, 0.01f) << name << ", button " << i;
            EXPECT_NEAR(button.size.width, width, 0.01f) << name << ", button " << i;
            EXPECT_NEAR(button.size.height, BUTTON_HEIGHT, 0.01f) << name << ", button " << i;
            // The row is placed by its centre, P above the panel's bottom edge: 224 + 25.6 =
            // 249.6.
            EXPECT_NEAR(button.getMidY(), panelRect.getMinY() + P, 0.01f) << name << ", button " << i;
            left = button.getMaxX();
        }
        EXPECT_NEAR(panelRect.getMaxX() - left, c.gap, 0.01f) << name << ": the gap at the right end";
        // Takes this case's alert away before the next is shown, so that the alerts don't pile up
        // in the scene.
        alert->removeFromParent();
    }
}

TEST_F(CustomAlertTest, TheTitleAndMessageStandWhereThePanelSays) {
    show({"OK"});
    const Rect panelRect = worldRect(panel());
    engine::Label* title = labelWith("Title");
    engine::Label* message = labelWith("Message");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(title->isBold());
    EXPECT_NEAR(title->getFontSize(), 0.032f * 640, 0.01f);
    EXPECT_NEAR(title->getContentSize().height, 0.048f * 640, 0.01f);
    EXPECT_EQ(title->getTextColor(), engine::Color4B::BLACK);
    EXPECT_NEAR(message->getFontSize(), 0.8f * 0.032f * 640, 0.01f);
    EXPECT_EQ(message->getDisplayedTextColor(), engine::Color4B::BLACK);
    // The title's centre is P below the top edge, at 390.4; the message's is a quarter of P above
    // the panel's middle, at 326.4.
    EXPECT_NEAR(HeadlessApp::worldCenter(title).y, panelRect.getMaxY() - P, 0.01f);
    EXPECT_NEAR(HeadlessApp::worldCenter(message).y, panelRect.getMinY() + PANEL_HEIGHT / 2 + P / 4, 0.01f);
    EXPECT_NEAR(HeadlessApp::worldCenter(message).x, 480, 0.01f);
}

// The text is 40 copies of 26 characters, far more than fits on one line. The panel's height must
// then be the message's height plus 4 * P = 102.4, replacing the usual 192.
TEST_F(CustomAlertTest, ALongMessageGrowsThePanelToFitItAndAShortOneLeavesIt) {
    std::string longMessage;
    for (int i = 0; i < 40; ++i)
        longMessage += "a long message that wraps ";
    show({"OK"}, longMessage);
    engine::Label* message = labelWith(longMessage);
    ASSERT_NE(message, nullptr);
    // Makes sure the text really wrapped; otherwise the growth checks below would prove nothing.
    EXPECT_GT(message->getStringNumLines(), 5);
    for (const auto& line : message->getLines())
        EXPECT_LE(line.width, 0.8f * PANEL_WIDTH);
    const Rect panelRect = worldRect(panel());
    EXPECT_NEAR(panelRect.size.height, message->getContentSize().height + 4 * P, 0.01f);
    // The panel grows evenly up and down, so its centre stays put while the bottom edge, and the
    // buttons with it, move lower.
    EXPECT_NEAR(panelRect.getMidY(), 320, 0.01f);
    EXPECT_NEAR(worldRect(buttonOf(0)).getMidY(), panelRect.getMinY() + P, 0.01f);
}

TEST_F(CustomAlertTest, ThePanelIsLightGreyOverADimmedScreenWithBlueButtons) {
    // A white backdrop gives the dimming a known result: a black layer of opacity 80 over 255
    // leaves 255 - 80 = 175. It is added before the alert so that it lies beneath.
    scene()->addChild(engine::LayerColor::create(engine::Color4B::WHITE));
    show({"Yes", "No"});
    draw();
    const Rect panelRect = worldRect(panel());
    const Rect button = worldRect(buttonOf(1));
    // Sample points sit 3 units from an edge, far enough to miss its blending and close enough to
    // miss the texts. The last one is half a gap, 9.6, to the left of the second button.
    const struct {
        const char* what;
        Vec2 point;
        engine::Color4B expected;
    } spots[] = {
        {"the panel inside its corner",
         {panelRect.getMinX() + 3, panelRect.getMinY() + 3},
         {230, 230, 230, 255}},
        {"the panel above the buttons", {panelRect.getMinX() + 3, panelRect.getMidY()}, {230, 230, 230, 255}},
        {"the dimmed screen left of the panel", {panelRect.getMinX() - 3, 320}, {175, 175, 175, 255}},
        {"the dimmed screen above the panel", {480, panelRect.getMaxY() + 3}, {175, 175, 175, 255}},
        {"a button's face beside its title",
         {button.getMinX() + 3, button.getMidY()},
         {0x36, 0xad, 0xe0, 255}},
        {"between the two buttons",
         {button.getMinX() - 0.5f * 0.75f * P, button.getMidY()},
         {230, 230, 230, 255}},
    };
    for (const auto& spot : spots)
        EXPECT_TRUE(near(pixel(spot.point.x, spot.point.y), spot.expected, 2)) << spot.what;
}

// The callback comes 0.15 s after the close duration has run: 0.5 s gives 0.65 s, and the 0.25 s
// of the default cases means a default duration of 0.1 s. The alert stays in the scene for another
// 0.1 s after that.
TEST_F(CustomAlertTest, TheCallbackRunsAfterTheCloseWithTheTappedIndexAndTheAlertLeavesAfterIt) {
    struct Case {
        const char* name;
        int button;
        float closeDuration;  // negative: the default
        float secondsToCallback;
    };
    const Case cases[] = {
        {"first button, default close", 0, -1, 0.25f},
        {"second button, default close", 1, -1, 0.25f},
        {"third button, half a second", 2, 0.5f, 0.65f},
    };
    for (const Case& c : cases) {
        answers.clear();
        callbackFrames.clear();
        stillInScene.clear();
        show({"A", "B", "C"});
        if (c.closeDuration >= 0)
            alert->setCloseDuration(c.closeDuration);
        // Keeps the alert alive past its removal, so that getParent() can still be called on it at
        // the end of the case.
        alert->retain();
        // Drops earlier sounds, so the list compared below holds just the click of this tap.
        app_->audio().clearCalls();
        const int tapFrame = frame;
        app_->tap(buttonCentre(c.button));
        EXPECT_EQ(app_->audio().playedEffects(), std::vector<std::string>{"click.mp3"}) << c.name;
        // Stops one frame short to show that the callback isn't early; the single step after it
        // must then deliver the answer.
        steps(framesOf(c.secondsToCallback) - 1);
        EXPECT_TRUE(answers.empty()) << c.name << ": one frame early";
        steps(1);
        ASSERT_EQ(answers, std::vector<int>{c.button}) << c.name;
        // If the wait is N frames, the callback runs in the Nth step, when the counter reads
        // tapFrame + N - 1; the 1 added in the callback makes the difference exactly N.
        EXPECT_EQ(callbackFrames[0] - tapFrame, framesOf(c.secondsToCallback)) << c.name;
        EXPECT_EQ(stillInScene, std::vector<bool>{true}) << c.name << ": in the scene at its callback";
        EXPECT_EQ(alert->getOpacity(), 0) << c.name;
        steps(framesOf(0.1f) - 1);
        EXPECT_NE(alert->getParent(), nullptr) << c.name;
        steps(1);
        EXPECT_EQ(alert->getParent(), nullptr) << c.name << ": gone 0.1 s after the callback";
        alert->release();
    }
}

// Once a button has been tapped the answer is settled: neither another button nor the close button
// may change the index, suppress the callback or cause a second one.
TEST_F(CustomAlertTest, ASecondTapDuringTheCloseChangesNothing) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ESCAPE_FIXTURES_DIR "/atlas/ui.plist");
    struct Case {
        const char* name;
        bool secondIsTheCloseButton;
    };
    const Case cases[] = {{"another button", false}, {"the close button", true}};
    for (const Case& c : cases) {
        answers.clear();
        show({"A", "B"});
        alert->displayCloseButton("close.png");
        app_->tap(buttonCentre(0));
        // Lets the close get under way, yet stays well before the callback at 0.25 s.
        steps(3);
        if (c.secondIsTheCloseButton) {
            // The close button's menu is the panel's last child because displayCloseButton() has
            // just added it, so it has to be looked up after that call.
            engine::Node* closeMenu = panel()->getChildren().back();
            app_->tap(HeadlessApp::worldCenter(closeMenu->getChildren().front()));
        } else {
            app_->tap(buttonCentre(1));
        }
        // Long enough for the callback at 0.25 s and also for a second one, had the later tap
        // started its own close.
        steps(framesOf(0.6f));
        EXPECT_EQ(answers, std::vector<int>{0}) << c.name;
    }
}

TEST_F(CustomAlertTest, TheCloseButtonClosesWithoutTheCallback) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ESCAPE_FIXTURES_DIR "/atlas/ui.plist");
    show({"A", "B"});
    // Marks the selection with a known value, so the last check can show that the close button
    // leaves it alone.
    alert->setSelectedButtonNum(1);
    alert->displayCloseButton("close.png");
    engine::Node* closeMenu = panel()->getChildren().back();
    engine::Node* closeButton = closeMenu->getChildren().front();
    const Rect panelRect = worldRect(panel());
    const Rect box = worldRect(closeButton);
    engine::Label* title = labelWith("Title");
    EXPECT_NEAR(box.size.width, 0.9f * title->getContentSize().height, 0.01f);
    // A centre 0.75 of the size in from the edge leaves a margin of a quarter: for a box of 27.648
    // the centre is 20.736 inside and the margin 6.912. The same holds vertically.
    EXPECT_NEAR(box.getMidX(), panelRect.getMaxX() - 0.75f * box.size.width, 0.01f);
    EXPECT_NEAR(box.getMidY(), panelRect.getMaxY() - 0.75f * box.size.height, 0.01f);
    alert->retain();
    app_->audio().clearCalls();
    app_->tap(HeadlessApp::worldCenter(closeButton));
    EXPECT_EQ(app_->audio().playedEffects(), std::vector<std::string>{"click.mp3"});
    // Goes past the 0.35 s a default close takes from tap to removal, so a late callback would
    // have been recorded.
    steps(framesOf(0.5f));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(alert->getParent(), nullptr);
    EXPECT_EQ(alert->getSelectedButtonNum(), 1);
    alert->release();
}

TEST_F(CustomAlertTest, NothingUnderTheAlertReactsWhileItIsShownOrClosing) {
    int tapsBelow = 0;
    auto* below =
        MenuItemScale::create(rectangle(100, 100), rectangle(100, 100), [&](engine::Ref*) { ++tapsBelow; });
    below->setPosition(40, 40);  // outside the panel, under the dim layer
    auto* menu = engine::Menu::create(below, nullptr);
    // With the menu at the origin, the item's position is also its place on the screen, where the
    // taps are aimed.
    menu->setPosition(Vec2::ZERO);
    scene()->addChild(menu);
    // A trial tap with no alert present proves that the item reacts, so the unchanged counts later
    // are due to the alert.
    app_->tap(Vec2(40, 40));
    ASSERT_EQ(tapsBelow, 1);

    show({"OK"});
    app_->tap(Vec2(40, 40));
    app_->tap(Vec2(480, 320));  // the panel itself
    EXPECT_EQ(tapsBelow, 1) << "while shown";
    app_->tap(buttonCentre(0));
    // 0.2 s after the tap the default close is still running, before its callback at 0.25 s; the
    // further 0.3 s below carry it past the removal at 0.35 s.
    steps(framesOf(0.2f));
    app_->tap(Vec2(40, 40));
    EXPECT_EQ(tapsBelow, 1) << "while closing";
    steps(framesOf(0.3f));
    app_->tap(Vec2(40, 40));
    EXPECT_EQ(tapsBelow, 2) << "after it left";
}

TEST_F(CustomAlertTest, TheOpeningPopsThePanelOutAndDimsTheScreen) {
    // Created directly instead of through show(), which would run the whole animation before
    // anything could be measured. A null callback is enough, as no button is tapped.
    alert = CustomAlert::create("T", "M", {"OK"}, nullptr);
    scene()->addChild(alert);
    EXPECT_FLOAT_EQ(panel()->getScale(), 0.8f);
    EXPECT_EQ(alert->getOpacity(), 0);
    // First phase: the panel overshoots from 0.8 to 1.15 while the screen stays undimmed. It is
    // back at full size 0.1 s later, and the dimming reaches 80 by 0.3 s.
    steps(framesOf(0.15f));
    EXPECT_NEAR(panel()->getScale(), 1.15f, 0.001f);
    EXPECT_EQ(alert->getOpacity(), 0);
    steps(framesOf(0.1f));
    EXPECT_NEAR(panel()->getScale(), 1.0f, 0.001f);
    steps(framesOf(0.05f));
    EXPECT_EQ(alert->getOpacity(), 80);
}

// Of four titles the first three become buttons, with a log line saying that four or more are not
// possible. An empty list still yields one button with index 0, so the alert can be dismissed.
TEST_F(CustomAlertTest, ButtonCountsOutsideOneToThreeStillGiveAnAlertThatCloses) {
    show({"1", "2", "3", "4"});
    EXPECT_TRUE(app_->logged("アラートのボタンを4個以上作成することはできません。他のUIを検討し給へ。"));
    EXPECT_NE(buttonOf(2), nullptr);
    EXPECT_EQ(buttonOf(3), nullptr);
    EXPECT_LE(worldRect(buttonOf(2)).getMaxX(), worldRect(panel()).getMaxX());
    alert->removeFromParent();

    show({});
    ASSERT_NE(buttonOf(0), nullptr);
    app_->tap(buttonCentre(0));
    steps(framesOf(0.5f));
    EXPECT_EQ(answers, std::vector<int>{0});
}

TEST_F(CustomAlertTest, ColoursLineHeightAndFontChangeTheirPartsAndKeepTheLayout) {
    show({"OK"});
    engine::Label* title = labelWith("Title");
    engine::Label* message = labelWith("Message");
    engine::Label* buttonTitle = labelWith("OK");
    ASSERT_TRUE(title && message && buttonTitle);
    // Colours are six hex digits without a leading sign, red first: "ff0000" becomes (255, 0, 0)
    // with full alpha.
    alert->setTitleColor("ff0000");
    alert->setMessageColor("00ff00");
    EXPECT_TRUE(app_->logged("ードff0000"));
    EXPECT_TRUE(app_->logged("カラーコード00ff00"));
    EXPECT_EQ(title->getTextColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_EQ(message->getTextColor(), engine::Color4B(0, 255, 0, 255));

    const float lineHeight = alert->getMessageLineHeight();
    EXPECT_TRUE(app_->logged("メッセージの行間は"));
    // Emptied so that the layout message checked below can only come from the line height setter,
    // showing that it arranges the parts again.
    app_->logs().clear();
    alert->setMessageLineHeight(3 * lineHeight);
    EXPECT_FLOAT_EQ(message->getLineHeight(), 3 * lineHeight);
    EXPECT_TRUE(app_->logged("各パーツを配置します。"));

    const std::string other = "fonts/Other.ttf";
    // copy_file throws if the source font isn't installed or the target already exists, so this
    // needs that system font and a data folder without an earlier copy.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dataFolder_ + other);
    // Sizes are taken before the font changes and in the same order as the labels array, since the
    // loop compares them by index.
    const float sizes[] = {title->getFontSize(), message->getFontSize(), buttonTitle->getFontSize()};
    alert->setAlertFont(other);
    const engine::Label* labels[] = {title, message, buttonTitle};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(labels[i]->getFontName(), other) << labels[i]->getString();
        EXPECT_FLOAT_EQ(labels[i]->getFontSize(), sizes[i]) << labels[i]->getString();
    }
    EXPECT_TRUE(title->isBold());
}

// The parts are checked from top to bottom by comparing each one's lower edge with the next one's
// upper edge, so an overlap fails whatever the exact heights are.
TEST_F(CustomAlertTest, APictureAlertStacksTitlePictureTextAndButtons) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(ESCAPE_FIXTURES_DIR "/atlas/ui.plist");
    auto* contents = ContentsAlert::create("back_1.png", "Title", "Under the picture", {"OK"}, nullptr);
    ASSERT_NE(contents, nullptr);
    // Lets panel() and buttonOf() work on the picture alert too.
    alert = contents;
    scene()->addChild(contents);
    settle();
    engine::Label* title = labelWith("Title");
    engine::Label* text = labelWith("Under the picture");
    ASSERT_TRUE(title && text);
    EXPECT_EQ(title->getTextColor(), engine::Color4B(0x59, 0x57, 0x57, 255));
    EXPECT_EQ(text->getTextColor(), engine::Color4B(0x59, 0x57, 0x57, 255));
    // The picture is looked for among the text's siblings; if there were several sprites, the last
    // would be taken.
    engine::Sprite* picture = nullptr;
    for (engine::Node* node : text->getParent()->getChildren())
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node))
            picture = sprite;
    ASSERT_NE(picture, nullptr);
    const Rect panelRect = worldRect(panel());
    const Rect pictureRect = worldRect(picture);
    const Rect textRect = worldRect(text);
    const Rect titleRect = worldRect(title);
    const Rect buttonRect = worldRect(buttonOf(0));
    EXPECT_NEAR(pictureRect.size.width, 0.9f * PANEL_WIDTH, 0.01f);
    EXPECT_NEAR(pictureRect.getMidX(), 480, 0.01f);
    EXPECT_GT(panelRect.size.height, PANEL_HEIGHT);
    EXPECT_LE(titleRect.getMaxY(), panelRect.getMaxY());
    EXPECT_LE(pictureRect.getMaxY(), titleRect.getMinY()) << "the picture under the title";
    EXPECT_LE(textRect.getMaxY(), pictureRect.getMinY()) << "the text under the picture";
    EXPECT_LE(buttonRect.getMaxY(), textRect.getMinY()) << "the buttons under the text";
    EXPECT_NEAR(pictureRect.getMinY() - textRect.getMaxY(), P / 2, 0.01f);

    const std::string other = "fonts/Other.ttf";
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", dataFolder_ + other);
    const float textSize = text->getFontSize();
    contents->setAlertFont(other);
    EXPECT_EQ(text->getFontName(), other) << "the text under the picture too";
    EXPECT_FLOAT_EQ(text->getFontSize(), textSize);
    EXPECT_EQ(title->getFontName(), other);

    // The extra reference keeps the object through its removal, so the log can be emptied before
    // the final release and hold the destructors' messages.
    contents->retain();
    contents->removeFromParent();
    app_->logs().clear();
    contents->release();
    app_->step();
    const auto lines = app_->logs().lines();
    // Gives a line's position, or the number of lines if it is absent. A missing first message
    // thus fails the order check, and a missing second one fails the last check. The order follows
    // C++: the derived destructor's body runs before the base's.
    const auto at = [&](const std::string& text) {
        return std::find(lines.begin(), lines.end(), text) - lines.begin();
    };
    EXPECT_LT(at("ContentsAlertが解放されました。"), at("カスタムレイヤーを解放する。"));
    EXPECT_LT(at("カスタムレイヤーを解放する。"), static_cast<long>(lines.size()));
}

}  // namespace
