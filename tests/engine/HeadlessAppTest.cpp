/*
 * Tests the harness HeadlessApp itself: finding nodes, measuring them in world space, tapping and
 * dragging, stepping frames, and what it sets up and takes down around a test. Most tests create
 * an app, give it a scene through `runScene`, build a small tree with `box` and compare the
 * answers with numbers worked out by hand. Touches travel through the Director's event dispatcher
 * to a listener bound to the scene, which records where they arrive. The last two tests look past
 * the app's lifetime, so they hold it in an inner scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontLibrary.h"
#include "engine/scene/Director.h"
#include "engine/scene/HeadlessFontMeasurer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// The rectangle is in the parent's space. With the anchor left at its default, a box at (100, 40)
// of size 20 by 10 covers 100 to 120 across and 40 to 50 up.
Node* box(Node* parent, const std::string& name, const Rect& rect, int z = 0) {
    Node* node = Node::create();
    node->setName(name);
    node->setContentSize(rect.size);
    node->setPosition(rect.origin);
    parent->addChild(node, z);
    return node;
}

TEST(HeadlessAppTest, FindsTheFrontMostVisibleNodeOfAName) {
    HeadlessApp app(Size(200, 100));
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* low = box(scene, "card", Rect(0, 0, 10, 10), 0);
    Node* high = box(scene, "card", Rect(20, 0, 10, 10), 3);
    Node* holder = box(scene, "holder", Rect(50, 50, 10, 10), 5);
    // Its own order is 0, but its parent has 5 and so lies in front of `high` with 3. The lookup
    // has to compare whole branches and not just the nodes' own orders.
    Node* hidden = box(holder, "card", Rect(0, 0, 10, 10));
    EXPECT_EQ(app.findNode("card"), hidden);
    holder->setVisible(false);
    // The node's own visible flag was not touched; being shown depends on its ancestors too.
    EXPECT_FALSE(HeadlessApp::isShown(hidden));
    EXPECT_EQ(app.findNode("card"), high);
    // A negative global order puts the node behind those at 0 whatever its local order, so `low`
    // now wins over `high`.
    high->setGlobalZOrder(-1);
    EXPECT_EQ(app.findNode("card"), low);
    // Unlike `findNode`, this one also counts the card under the invisible holder.
    EXPECT_EQ(app.findAllNodes("card").size(), 3u);
    EXPECT_EQ(app.findNode("nothing"), nullptr);
    EXPECT_EQ(HeadlessApp::worldRect(nullptr), Rect::ZERO);
    EXPECT_EQ(app.findNodeOfType<Scene>(), scene);
    EXPECT_EQ(app.findNodeOfType<Node>(), low);  // the front-most shown node of any kind
}

TEST(HeadlessAppTest, TapsANodeByName) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    box(scene, "button", Rect(100, 40, 20, 10));
    std::vector<Vec2> taps;
    auto* listener = EventListenerTouchOneByOne::create();
    // Answering false declines the touch, so the listener hears no more of it and one tap records
    // one point.
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        taps.push_back(touch->getLocation());
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    EXPECT_TRUE(app.tapNode("button"));
    EXPECT_FALSE(app.tapNode("missing"));
    // The tap lands in the middle of the box, at 100 + 20 / 2 = 110 and 40 + 10 / 2 = 45. The
    // missing name must add no point.
    EXPECT_EQ(taps, (std::vector<Vec2>{Vec2(110, 45)}));
}

TEST(HeadlessAppTest, WorldRectanglesFollowTheWholeChain) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* parent = box(scene, "parent", Rect(100, 100, 50, 50));
    parent->setScale(2);
    // With the anchor in the corner, the scale spreads from the parent's position (100, 100),
    // which keeps the sums below simple.
    parent->setAnchorPoint(Vec2(0, 0));
    Node* child = box(parent, "child", Rect(10, 5, 4, 6));
    // The origin is 100 + 2 * 10 = 120 and 100 + 2 * 5 = 110, and the size 2 * 4 = 8 by 2 * 6 =
    // 12. Half of that size on top gives the centre (124, 116).
    EXPECT_EQ(HeadlessApp::worldRect(child), Rect(120, 110, 8, 12));
    EXPECT_EQ(HeadlessApp::worldCenter(child), Vec2(124, 116));
    // Without cascading, the parent's opacity would not reach the child.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(0);
    EXPECT_EQ(HeadlessApp::displayedOpacity(child), 0);
}

TEST(HeadlessAppTest, StepsWholeFramesAndTapsThroughTheDispatcher) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    // Frames are counted from here, since the total may already include some.
    const auto start = Director::getInstance()->getTotalFrames();
    // Half a second makes 30 frames, so a frame lasts 1/60 of a second. The thousandth of a second
    // below is far less than that and still runs one whole frame.
    app.advance(0.5f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - start, 30u);
    app.advance(0.001f);
    EXPECT_EQ(Director::getInstance()->getTotalFrames() - start, 31u);

    std::vector<Vec2> points;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        points.push_back(touch->getLocation());
        // The touch has to be claimed here, or the moves and the end would not be delivered.
        return true;
    };
    listener->onTouchMoved = [&](Touch* touch, Event*) { points.push_back(touch->getLocation()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) { points.push_back(touch->getLocation()); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    // Two steps give moves to (20, 10) and (40, 20), and the end repeats the last point: four
    // points with the start.
    app.drag(Vec2(0, 0), Vec2(40, 20), 2);
    EXPECT_EQ(points, (std::vector<Vec2>{Vec2(0, 0), Vec2(20, 10), Vec2(40, 20), Vec2(40, 20)}));
    bool reached = false;
    // The callback is due after about 12 frames, well inside the limit passed to `advanceUntil`.
    scene->scheduleOnce([&](float) { reached = true; }, 0.2f, "soon");
    EXPECT_TRUE(app.advanceUntil([&] { return reached; }, 1));
}

TEST(HeadlessAppTest, GivesEachTestAFreshFolderTheLogAndTheSounds) {
    std::string folder;
    {
        HeadlessApp app;
        folder = app.writablePath();
        EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), folder);
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(folder.back(), '/');
        // Leaves a file behind, so the harness has to remove a folder that is not empty.
        ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("x", folder + "note.txt"));

        AudioEngine::getInstance()->playEffect("click.mp3");
        AudioEngine::getInstance()->playBackgroundMusic("bgm.mp3", true);
        EXPECT_EQ(app.audio().playedEffects(), (std::vector<std::string>{"click.mp3"}));
        EXPECT_EQ(app.audio().getCurrentMusic(), "bgm.mp3");

        engine::log("a line for the test %d", 7);
        EXPECT_TRUE(app.logged("a line for the test 7"));
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
    HeadlessApp next;
    EXPECT_NE(next.writablePath(), folder);
    // Sounds recorded by the first app must not show up in the next one.
    EXPECT_TRUE(next.audio().getCalls().empty());
}

// This program links the desktop backends, so its labels measure with the installed fonts, as
// the player draws them; the fixed rule is back once the harness ends.
TEST(HeadlessAppTest, LabelsMeasureWithTheRealFonts) {
    const std::string text = "Wide WWW, narrow iii";
    constexpr float size = 20;
    // The rule gives every character the same width: 20 characters * 20 = 400, times the constant.
    // The text mixes wide and narrow letters because a real font treats them differently.
    const float ruleWidth =
        static_cast<float>(text.size()) * size * engine::HeadlessFontMeasurer::CHARACTER_WIDTH;
    engine::FontLibrary fonts;
    const float fontWidth = fonts.measureWidth(text, "", size, false);
    // Without a usable width from the fonts, the comparisons below would prove nothing.
    ASSERT_GT(fontWidth, 0);
    ASSERT_GT(std::abs(fontWidth - ruleWidth), 1.0f) << "the text must tell the two measures apart";
    {
        HeadlessApp app;
        engine::Label* label = engine::Label::createWithSystemFont(text, "", size);
        ASSERT_NE(label, nullptr);
        EXPECT_FLOAT_EQ(label->getContentSize().width, fontWidth);
        EXPECT_FLOAT_EQ(label->getContentSize().height, fonts.lineSkip("", size, false));
    }
    // Made after the app is gone, so it must be measured by the fixed rule again.
    engine::Label* later = engine::Label::createWithSystemFont(text, "", size);
    ASSERT_NE(later, nullptr);
    EXPECT_FLOAT_EQ(later->getContentSize().width, ruleWidth);
    // No harness is left to do it, so the pool is emptied by hand to let go of the label made just
    // above.
    engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
