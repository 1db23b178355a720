/*
 * Checks menus by sending touches through a headless app: which item is selected while the finger
 * moves, when it fires, and what keeps it from firing. Items that write each call into a shared
 * list turn a gesture into a sequence of words that can be compared whole. Further tests cover the
 * kinds of item (toggle, sprite, image file and label), their images and sizes, and the arithmetic
 * of the two alignments. An item takes touches once its menu is in the running scene, so the touch
 * tests build that tree first.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/MenuItemLabel.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/SceneFixtures.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// Needs no image file: the texture rectangle alone gives the sprite its size, and the item made
// from it takes that size as its touch area.
Sprite* plainImage(float width, float height) {
    Sprite* image = Sprite::create();
    image->setTextureRect(Rect(0, 0, width, height));
    return image;
}

// Records what the menu asks of it, in order.
class RecordingItem : public MenuItemSprite {
public:
    static RecordingItem* create(const std::string& name, std::vector<std::string>& record) {
        auto* item = createAutoreleasedWith<RecordingItem>([](RecordingItem& made) {
            return made.initWithNormalSprite(plainImage(100, 50), plainImage(100, 50), nullptr, nullptr);
        });
        item->name_ = name;
        // The overrides write through this pointer, so nothing may select or activate the item
        // before it is set. The list belongs to the caller and must outlive the item's use.
        item->record_ = &record;
        // The item is captured as a plain pointer, since a counted one inside its own callback
        // would keep the item alive for good.
        item->setCallback([item](Ref*) { item->record_->push_back(item->name_ + " callback"); });
        return item;
    }
    void selected() override {
        MenuItemSprite::selected();
        record_->push_back(name_ + " selected");
    }
    void unselected() override {
        MenuItemSprite::unselected();
        record_->push_back(name_ + " unselected");
    }
    void activate() override {
        // Recorded before the base call, because the base runs the callback; this puts "activate"
        // ahead of "callback" in the list.
        record_->push_back(name_ + " activate");
        MenuItemSprite::activate();
    }

private:
    std::string name_;
    std::vector<std::string>* record_ = nullptr;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        a_ = RecordingItem::create("a", record_);
        b_ = RecordingItem::create("b", record_);
        a_->setPosition(Vec2(200, 100));  // covers (150, 75) to (250, 125)
        b_->setPosition(Vec2(400, 100));  // covers (350, 75) to (450, 125)
        menu_ = Menu::create(a_, b_);
        // With the menu at the origin, item positions are also scene positions, and the touches
        // can use them directly.
        menu_->setPosition(Vec2::ZERO);
        scene_->addChild(menu_);
        app_.runScene(scene_);
    }

    HeadlessApp app_;
    std::vector<std::string> record_;
    // These pointers own nothing: the scene holds the menu and the menu holds the items, so they
    // are good only while the nodes stay in the tree.
    Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    RecordingItem* a_ = nullptr;
    RecordingItem* b_ = nullptr;
};

enum class Step { DOWN, MOVE, UP, CANCEL };
// One step of a scripted gesture, with the point in scene coordinates where it happens.
struct Touch1 {
    Step step;
    Vec2 at;
};

TEST_F(MenuTest, SelectionFollowsTheFingerAndReleaseInsideActivates) {
    const Vec2 onA(200, 100), onB(400, 100), off(300, 300);
    struct Case {
        const char* name;
        std::vector<Touch1> touches;
        std::vector<std::string> expected;
    };
    // An item fires only if it is selected and the release is inside it. Moves change the
    // selection, a release does not: after a move to b, a release on a fires neither. The item is
    // unselected before it is activated. A press that hits no item is not claimed, so later moves
    // onto an item do nothing.
    const Case cases[] = {
        {"tap",
         {{Step::DOWN, onA}, {Step::UP, onA}},
         {"a selected", "a unselected", "a activate", "a callback"}},
        {"release outside",
         {{Step::DOWN, onA}, {Step::MOVE, off}, {Step::UP, off}},
         {"a selected", "a unselected"}},
        {"off and back on",
         {{Step::DOWN, onA}, {Step::MOVE, off}, {Step::MOVE, onA}, {Step::UP, onA}},
         {"a selected", "a unselected", "a selected", "a unselected", "a activate", "a callback"}},
        {"slide to the neighbour",
         {{Step::DOWN, onA}, {Step::MOVE, onB}, {Step::UP, onB}},
         {"a selected", "a unselected", "b selected", "b unselected", "b activate", "b callback"}},
        {"released elsewhere with no move between",
         {{Step::DOWN, onA}, {Step::UP, off}},
         {"a selected", "a unselected"}},
        {"released on the neighbour with no move between",
         {{Step::DOWN, onA}, {Step::UP, onB}},
         {"a selected", "a unselected"}},
        {"moved to the neighbour, released back on the first",
         {{Step::DOWN, onA}, {Step::MOVE, onB}, {Step::UP, onA}},
         {"a selected", "a unselected", "b selected", "b unselected"}},
        {"cancelled", {{Step::DOWN, onA}, {Step::CANCEL, onA}}, {"a selected", "a unselected"}},
        {"down between the items", {{Step::DOWN, off}, {Step::MOVE, onA}, {Step::UP, onA}}, {}},
        {"edge counts as inside",
         {{Step::DOWN, Vec2(150, 75)}, {Step::UP, Vec2(250, 125)}},
         {"a selected", "a unselected", "a activate", "a callback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The items live through all the cases, so the list has to start empty for each.
        record_.clear();
        for (const Touch1& touch : c.touches) {
            switch (touch.step) {
                case Step::DOWN:
                    app_.touchDown(touch.at);
                    break;
                case Step::MOVE:
                    app_.touchMove(touch.at);
                    break;
                case Step::UP:
                    app_.touchUp(touch.at);
                    break;
                case Step::CANCEL:
                    app_.touchCancel(touch.at);
                    break;
            }
        }
        EXPECT_EQ(record_, c.expected);
        // Whatever the gesture was, the menu must be ready for a new touch, or the next case would
        // start in the middle of this one.
        EXPECT_EQ(menu_->getState(), Menu::State::WAITING);
    }
}

TEST_F(MenuTest, PressedItemShowsItsPressedImage) {
    app_.touchDown(Vec2(200, 100));
    EXPECT_TRUE(a_->isSelected());
    // Pressing swaps the visibility of the two images; the release swaps it back.
    EXPECT_FALSE(a_->getNormalImage()->isVisible());
    EXPECT_TRUE(a_->getSelectedImage()->isVisible());
    app_.touchUp(Vec2(200, 100));
    EXPECT_TRUE(a_->getNormalImage()->isVisible());
    EXPECT_FALSE(a_->getSelectedImage()->isVisible());
}

TEST_F(MenuTest, DisabledItemsMenusAndHiddenMenusTakeNoTouch) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"disabled item", [this] { a_->setEnabled(false); }},
        {"disabled menu", [this] { menu_->setEnabled(false); }},
        {"hidden item", [this] { a_->setVisible(false); }},
        {"hidden menu", [this] { menu_->setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves its own switch off, so all four are set back before the next one.
        a_->setEnabled(true);
        a_->setVisible(true);
        menu_->setEnabled(true);
        menu_->setVisible(true);
        c.prepare();
        record_.clear();
        app_.tap(Vec2(200, 100));
        // Not even a selection may be recorded, as the touch is refused at its start and not just
        // at the release.
        EXPECT_TRUE(record_.empty());
    }
}

TEST_F(MenuTest, SwallowFlagDecidesWhetherListenersBehindSeeTheTouch) {
    int behind = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts touches that get past the menu. Answering true claims the touch for this listener.
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    app_.tap(Vec2(200, 100));
    EXPECT_EQ(behind, 0);
    menu_->setSwallowTouches(false);
    app_.tap(Vec2(200, 100));
    // The menu still claims the touch, but now lets it go on to the listener as well.
    EXPECT_EQ(behind, 1);
    // A touch the menu does not claim always goes on.
    menu_->setSwallowTouches(true);
    app_.tap(Vec2(300, 300));
    EXPECT_EQ(behind, 2);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenuItRunsIn) {
    // This removes the menu while it is still handling the touch, so the menu has to stay alive
    // until its handler returns.
    a_->setCallback([this](Ref*) { menu_->removeFromParent(); });
    app_.tap(Vec2(200, 100));
    // Lets a frame pass, so that what was put off until the frame's end is done before the checks.
    app_.step();
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // A tap on the old place must not reach the removed menu.
    app_.tap(Vec2(200, 100));
}

TEST_F(MenuTest, ItemRemovedWhilePressedDoesNotFire) {
    app_.touchDown(Vec2(200, 100));
    a_->removeFromParent();
    app_.touchUp(Vec2(200, 100));
    // The release lies where the item stood, yet no activation follows; the item still gets its
    // matching "unselected".
    EXPECT_EQ(record_, (std::vector<std::string>{"a selected", "a unselected"}));
}

// Notes the start and end of a touch and then passes them to the base. Cancelling is not
// overridden, so it leaves no entry in the trace.
class TracingMenu : public Menu {
public:
    bool onTouchBegan(Touch* touch, Event* event) override {
        trace.push_back("began");
        return Menu::onTouchBegan(touch, event);
    }
    void onTouchEnded(Touch* touch, Event* event) override {
        trace.push_back("ended");
        Menu::onTouchEnded(touch, event);
    }
    std::vector<std::string> trace;
};

TEST(MenuSubclassTest, OverriddenHandlersRunAndACancelWithoutATouchIsSafe) {
    HeadlessApp app;
    std::vector<std::string> record;
    RecordingItem* item = RecordingItem::create("c", record);
    item->setPosition(Vec2(50, 50));
    auto* menu = createAutoreleasedWith<TracingMenu>([&](TracingMenu& m) { return m.initWithArray({item}); });
    menu->setPosition(Vec2::ZERO);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    app.runScene(scene);

    app.touchDown(Vec2(50, 50));
    // Cancelled by hand in mid-press with no touch at all, so the menu has to find the pressed
    // item from its own state.
    menu->onTouchCancelled(nullptr, nullptr);
    app.touchUp(Vec2(50, 50));
    // The dispatcher knows nothing of that direct call and still delivers the end of the touch,
    // but no item is left to fire.
    EXPECT_EQ(menu->trace, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(record, (std::vector<std::string>{"c selected", "c unselected"}));
    // With nothing pressed, a cancel must return without using its null arguments.
    menu->onTouchCancelled(nullptr, nullptr);
}

TEST(MenuToggleTest, FlipsBeforeTheCallbackAndWraps) {
    HeadlessApp app;
    auto* off = MenuItemSprite::create(plainImage(40, 40), nullptr);
    auto* on = MenuItemSprite::create(plainImage(60, 30), nullptr);
    std::vector<unsigned> seen;
    // The callback reads the index from its sender, so the list shows whether the toggle had
    // already flipped by then.
    MenuItemToggle* toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) { seen.push_back(static_cast<MenuItemToggle*>(sender)->getSelectedIndex()); }, off,
        on);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getContentSize(), Size(40, 40));
    // The shown item is a child of the toggle; the other one gets its parent only when it is
    // chosen, as checked further down.
    EXPECT_EQ(off->getParent(), toggle);

    toggle->setPosition(Vec2(100, 100));
    Menu* menu = Menu::create(toggle);
    menu->setPosition(Vec2::ZERO);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    app.runScene(scene);

    app.tap(Vec2(100, 100));
    app.tap(Vec2(100, 100));
    // The first tap goes from 0 to 1, the second steps past the last item and wraps to 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0}));

    // Choosing by index swaps the child and the content size but runs no callback: the list stays
    // at two entries.
    toggle->setSelectedIndex(1);
    EXPECT_EQ(toggle->getSelectedItem(), on);
    EXPECT_EQ(on->getParent(), toggle);
    EXPECT_EQ(off->getParent(), nullptr);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 30));
    // There are two items, so 7 is out of range and the choice stays as it was.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
    EXPECT_EQ(seen.size(), 2u);

    toggle->setEnabled(false);
    // Disabling reaches the item that is not shown too, although it is not a child at this moment.
    EXPECT_FALSE(off->isEnabled());
    app.tap(Vec2(100, 100));
    EXPECT_EQ(seen.size(), 2u);
    // A null item in the list makes the creation fail as a whole.
    EXPECT_EQ(MenuItemToggle::createWithCallback(nullptr, std::vector<MenuItem*>{nullptr}), nullptr);
}

TEST(MenuItemSpriteTest, OneNodeMayServeAsNormalAndPressedImage) {
    HeadlessApp app;
    Sprite* face = plainImage(80, 20);
    MenuItemSprite* item = MenuItemSprite::create(face, face);
    ASSERT_NE(item, nullptr);
    // The shared node is added once, not once for each role.
    EXPECT_EQ(item->getChildrenCount(), 1u);
    item->selected();
    // Pressing hides the normal image and shows the pressed one; when both are the same node, it
    // must end up visible.
    EXPECT_TRUE(face->isVisible());
    item->unselected();
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(item->getContentSize(), Size(80, 20));
    // The normal image is required, and a pressed image does not stand in for it.
    EXPECT_EQ(MenuItemSprite::create(nullptr, face), nullptr);
    // face is the item's child now: a second item cannot take it.
    EXPECT_EQ(MenuItemSprite::create(face, nullptr), nullptr);
    Sprite* other = plainImage(5, 5);
    // A pressed image that already has a parent is treated more mildly than a normal one: the item
    // is created without it, and the node stays with its first owner.
    MenuItemSprite* second = MenuItemSprite::create(other, face);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getSelectedImage(), nullptr);
    EXPECT_EQ(face->getParent(), item);
}

TEST(MenuItemSpriteTest, DisabledImageShowsWhileDisabled) {
    HeadlessApp app;
    Sprite* normal = plainImage(10, 10);
    Sprite* pressed = plainImage(10, 10);
    Sprite* disabled = plainImage(10, 10);
    MenuItemSprite* item = MenuItemSprite::create(normal, pressed, disabled);
    ASSERT_NE(item, nullptr);
    // The disabled image is a child from the start but hidden, so that disabling only has to
    // switch visibility.
    EXPECT_FALSE(disabled->isVisible());
    item->setEnabled(false);
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
}

TEST(MenuItemImageTest, ImagesComeFromFilesAndAMissingNormalImageFails) {
    HeadlessApp app;
    testing_support::LogCapture logs;
    // The search paths are shared by the whole program, so they are kept here and put back at the
    // end.
    const auto previous = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->setSearchPaths({testing_support::fixturePath("atlas") + "/"});
    MenuItemImage* item = MenuItemImage::create("button.png", "ui.png");
    ASSERT_NE(item, nullptr);
    // The size comes from the normal image, button.png.
    EXPECT_EQ(item->getContentSize(), Size(12, 20));
    EXPECT_EQ(MenuItemImage::create("absent.png", "ui.png"), nullptr);
    EXPECT_TRUE(logs.contains("absent.png"));
    FileUtils::getInstance()->setSearchPaths(previous);
    // Drops the textures loaded here, so that a later test does not find them in the shared cache.
    TextureCache::getInstance()->removeAllTextures();
}

TEST(MenuItemLabelTest, ZoomsWhilePressedAndIsBackToItsScaleWhenItFires) {
    HeadlessApp app;
    Label* text = Label::createWithSystemFont("Submit", "", 20);
    float scaleWhenFired = 0;
    MenuItemLabel* item = MenuItemLabel::create(
        text, [&](Ref* sender) { scaleWhenFired = static_cast<Node*>(sender)->getScale(); });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    // A scale other than 1 shows that the zoom multiplies the item's own scale and that the
    // release returns to it, not to 1.
    item->setScale(0.5f);
    item->setPosition(Vec2(100, 100));
    Menu* menu = Menu::create(item);
    menu->setPosition(Vec2::ZERO);
    Scene* scene = Scene::create();
    scene->addChild(menu);
    app.runScene(scene);

    app.touchDown(Vec2(100, 100));
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f * MenuItemLabel::ZOOM_FACTOR);
    app.touchUp(Vec2(100, 100));
    // The item is unselected before it is activated, so the callback already sees the scale
    // without the zoom.
    EXPECT_FLOAT_EQ(scaleWhenFired, 0.5f);
    EXPECT_FLOAT_EQ(item->getScale(), 0.5f);

    item->setEnabled(false);
    // The disabled colour is put on the label itself; enabling brings back the label's former
    // white.
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B::WHITE);
}

TEST(MenuAlignTest, HorizontalAndVerticalAlignmentUseScaledSizesAndPadding) {
    HeadlessApp app;
    auto* small = MenuItemSprite::create(plainImage(20, 10), nullptr);
    auto* wide = MenuItemSprite::create(plainImage(40, 30), nullptr);
    auto* scaled = MenuItemSprite::create(plainImage(20, 20), nullptr);
    // Twice 20 by 20, so the alignment has to count this item as 40 by 40.
    scaled->setScale(2);
    Menu* menu = Menu::create(small, wide, scaled, nullptr);
    // The null at the end of the list adds no child.
    ASSERT_EQ(menu->getChildrenCount(), 3u);
    // Widths 20 + 40 + 40 and two gaps of 10: 120 in all, centred on the menu's origin.
    menu->alignItemsHorizontallyWithPadding(10);
    // The row starts at -60. Half of 20 gives -50 for the first centre; the second item starts at
    // -60 + 20 + 10 = -30 and has its centre at -10; the third starts at 20 and has its centre at
    // 40.
    EXPECT_EQ(small->getPosition(), Vec2(-50, 0));
    EXPECT_EQ(wide->getPosition(), Vec2(-10, 0));
    EXPECT_EQ(scaled->getPosition(), Vec2(40, 0));
    // Heights 10 + 30 + 40 and two gaps of 5: 90, the first item on top.
    menu->alignItemsVerticallyWithPadding(5);
    // The column starts at 45 and goes down: the first centre is 45 - 5 = 40, the second item's
    // top is 30 and its centre 15, the third's top is -5 and its centre -25.
    EXPECT_EQ(small->getPosition(), Vec2(0, 40));
    EXPECT_EQ(wide->getPosition(), Vec2(0, 15));
    EXPECT_EQ(scaled->getPosition(), Vec2(0, -25));
    // A menu without items is valid and is not null.
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);
}

}  // namespace
