/*
 * Checks a ScrollView through simulated drags: where its inner container ends up, which scroll
 * events it reports and how it shares touches with a menu inside it. The fixture puts one vertical
 * view into a running scene and its listener writes each event as a short word into a list. Tests
 * move the view by jumps, offsets or drags, then compare the container's position and that list.
 * Positions are the container's lower left corner within the view, so the top shows at y = -400
 * and the bottom at y = 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// Turns an event into a word so that the lists compare and print readably. The "?" after the
// switch is reached only by a value outside the three cases.
const char* nameOf(ScrollView::EventType type) {
    switch (type) {
        case ScrollView::EventType::SCROLLING_BEGAN:
            return "began";
        case ScrollView::EventType::SCROLLING:
            return "step";
        case ScrollView::EventType::SCROLLING_ENDED:
            return "ended";
    }
    return "?";
}

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view_ = ScrollView::create();
        view_->setContentSize(Size(300, 200));
        // The container is 600 high in a view of 200, which leaves 400 points of travel. The
        // widths are equal, so there is none sideways.
        view_->setInnerContainerSize(Size(300, 600));
        view_->setPosition(Vec2(100, 100));  // covers (100, 100) to (400, 300)
        view_->addEventListener([this](Ref* sender, ScrollView::EventType type) {
            EXPECT_EQ(sender, view_);
            events_.push_back(nameOf(type));
        });
        scene_ = Scene::create();
        scene_->addChild(view_);
        app_.runScene(scene_);
    }

    // Declared first so that the app is built before the other members and destroyed after them.
    // The scene and the view are plain pointers that the fixture does not own.
    HeadlessApp app_;
    Scene* scene_ = nullptr;
    ScrollView* view_ = nullptr;
    std::vector<std::string> events_;
};

// Offsets beyond the travel are clamped on each axis: x = -50 becomes 0 because the widths match,
// and y = -900 becomes -400.
TEST_F(ScrollViewTest, StartsShowingTheTopOfItsContainer) {
    EXPECT_EQ(view_->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_EQ(view_->getInnerContainerSize(), Size(300, 600));
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, -400));
    view_->jumpToBottom();
    EXPECT_EQ(view_->getInnerContainerPosition(), Vec2(0, 0));
    view_->setContentOffset(Vec2(-50, -150));  // no room sideways
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -150));
    view_->setContentOffset(Vec2(0, -900));
    EXPECT_EQ(view_->getContentOffset(), Vec2(0, -400));
    // Never smaller than the view itself.
    view_->setInnerContainerSize(Size(100, 50));
    EXPECT_EQ(view_->getInnerContainerSize(), Size(300, 200));
}

TEST_F(ScrollViewTest, DragsMoveTheContainerWithinItsEdgesAndReportTheScroll) {
    struct Case {
        const char* name;
        ScrollView::Direction direction;
        Vec2 from;
        Vec2 to;
        Vec2 position;  // of the container after the drag, from the top
        std::vector<std::string> events;
    };
    // The container follows the finger, so 100 points up take it from -400 to -300. The step
    // counts match a drag made of four equal moves: four of 25 in the first row, but in the second
    // one of 250 and one of the 150 left, after which nothing moves and nothing is reported. A
    // drag that cannot move the container reports no events, not even "began".
    const Case cases[] = {
        {"up by 100",
         ScrollView::Direction::VERTICAL,
         Vec2(200, 150),
         Vec2(200, 250),
         Vec2(0, -300),
         {"began", "step", "step", "step", "step", "ended"}},
        {"far up stops at the bottom edge",
         ScrollView::Direction::VERTICAL,
         Vec2(200, 150),
         Vec2(200, 1150),
         Vec2(0, 0),
         {"began", "step", "step", "ended"}},
        {"down is past the top already",
         ScrollView::Direction::VERTICAL,
         Vec2(200, 250),
         Vec2(200, 150),
         Vec2(0, -400),
         {}},
        {"sideways in a vertical view",
         ScrollView::Direction::VERTICAL,
         Vec2(150, 200),
         Vec2(350, 200),
         Vec2(0, -400),
         {}},
        {"outside the view", ScrollView::Direction::VERTICAL, Vec2(50, 50), Vec2(50, 250), Vec2(0, -400), {}},
        {"no direction", ScrollView::Direction::NONE, Vec2(200, 150), Vec2(200, 250), Vec2(0, -400), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one view, so each starts again from the top. The list is emptied after
        // the jump and the change of direction, leaving only the drag's own events in it.
        view_->jumpToTop();
        view_->setDirection(c.direction);
        events_.clear();
        app_.drag(c.from, c.to);
        EXPECT_EQ(view_->getInnerContainerPosition(), c.position);
        EXPECT_EQ(events_, c.events);
        EXPECT_FALSE(view_->isScrolling());
    }
}

// Children given to the view land in its inner container, while the view's own child calls still
// count and remove them.
TEST_F(ScrollViewTest, ContentMovesWithTheContainer) {
    Sprite* cell = Sprite::create();
    cell->setTextureRect(Rect(0, 0, 10, 10));
    cell->setPosition(Vec2(150, 590));  // near the container's top
    view_->addChild(cell, 0, "cell");
    EXPECT_EQ(cell->getParent(), view_->getInnerContainer());
    EXPECT_EQ(view_->getChildrenCount(), 1u);
    // The cell's middle is its position. With the view at (100, 100) and the container at (0,
    // -400), (150, 590) becomes (250, 290) in the world; the drag of 50 then lifts it to 340.
    EXPECT_EQ(cell->convertToWorldSpace(Vec2(5, 5)), Vec2(250, 290));
    app_.drag(Vec2(200, 150), Vec2(200, 200));
    EXPECT_EQ(cell->convertToWorldSpace(Vec2(5, 5)), Vec2(250, 340));
    view_->removeChild(cell);
    EXPECT_EQ(view_->getInnerContainer()->getChildrenCount(), 0u);
}

// The first drag moves 15 points, and 225 is below 400, so the item fires on release. The second
// moves 40, and 1600 is above 400, so the item is cancelled. The content follows the finger, so
// the release comes over the same spot of the item both times and only the cancelling tells them
// apart.
TEST_F(ScrollViewTest, AMenuInsideLetsGoOfItsItemOnceTheContentScrolls) {
    // The scroll menu's pattern: the menu lets touches through to the view, and a scroll of more
    // than 20 points from where it began cancels the pressed item.
    int fired = 0;
    Sprite* face = Sprite::create();
    face->setTextureRect(Rect(0, 0, 100, 100));
    auto* item = MenuItemSprite::create(face, face, [&](Ref*) { ++fired; });
    item->setPosition(Vec2(150, 550));  // world (250, 250) while the top shows
    Menu* menu = Menu::create(item);
    menu->setPosition(Vec2::ZERO);
    menu->setSwallowTouches(false);
    view_->addChild(menu);
    Vec2 began;
    view_->addEventListener([&](Ref*, ScrollView::EventType type) {
        const Vec2 now = view_->getInnerContainerPosition();
        if (type == ScrollView::EventType::SCROLLING_BEGAN)
            began = now;
        const Vec2 moved = now - began;
        // Compares squares, 400 being 20 times 20, which saves a square root.
        if (type == ScrollView::EventType::SCROLLING && moved.x * moved.x + moved.y * moved.y > 400) {
            menu->onTouchCancelled(nullptr, nullptr);
        }
    });

    app_.drag(Vec2(250, 250), Vec2(250, 265));
    EXPECT_EQ(fired, 1);
    // The first drag left the content 15 points higher; the jump puts the item back under the
    // starting point.
    view_->jumpToTop();
    app_.drag(Vec2(250, 250), Vec2(250, 290));
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(item->isSelected());
}

}  // namespace
