/*
 * Lays out cells from a data source in a scrolling view and checks their places, their touches and
 * the cases with nothing to lay out. The view asks the source for count, sizes and cells while it
 * is being created, so the source must be filled in before makeView() runs. The source keeps the
 * cells it makes, which lets the tests find each one on screen and tap it. Touches then pass
 * through the menu inside the view to the cell and on to the delegate, unless the drag has
 * scrolled too far or the cell is out of sight.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CollectionViewCell.h"
#include "MenuForScroll.h"
#include "MoxCollectionView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/widgets/WidgetFixture.h"

using engine::Size;
using engine::Vec2;
using testing_support::HeadlessApp;

namespace {

// Cells of 50 x 40 points, shown at the sizes the table gives; every cell made is kept.
class TableSource : public CollectionViewDataSource {
public:
    int count = 0;
    std::function<Size(int)> sizeOf = [](int) { return Size(100, 80); };
    // Raw pointers in the order of creation, which the layout test checks to be the order of the
    // cell indexes. They do not keep the cells alive, so tests that build several views clear the
    // list before each one.
    std::vector<CollectionViewCell*> made;

    Size collectionCellSizeForIndex(MoxCollectionView*, int index) override { return sizeOf(index); }
    CollectionViewCell* collectionCellAtIndex(MoxCollectionView*, int) override {
        // The image is 50 x 40 whatever the index, so a cell reaches its table size just by being
        // scaled, for example by 2 for 100 x 80.
        auto* image = engine::Sprite::create();
        image->setTextureRect(engine::Rect(0, 0, 50, 40));
        made.push_back(CollectionViewCell::create(image, image));
        return made.back();
    }
    int numberOfCellsInCollectionView(MoxCollectionView*) override { return count; }
};

class TouchedCells : public CollectionViewDelegate {
public:
    void collectionCellTouched(MoxCollectionView* view, CollectionViewCell* cell) override {
        touched.push_back(cell->getIdx());
        views.push_back(view);
    }
    std::vector<int> touched;
    std::vector<MoxCollectionView*> views;
};

// A 400 x 300 view at (100, 100), rows 10 points apart and columns 20.
class MoxCollectionViewTest : public widgets_test::WidgetFixture {
protected:
    MoxCollectionView* makeView(int count, int columns = 3) {
        source.count = count;
        view = MoxCollectionView::create(CollectionLayout{10, 20, columns}, &source, Size(400, 300));
        // With no columns create returns null, and the view is then neither placed nor added.
        if (view) {
            view->setPosition(100, 100);
            scene()->addChild(view);
        }
        return view;
    }
    // at() throws if the view made fewer cells than the test expects, instead of reading past the
    // end.
    Vec2 centreOf(int index) const { return HeadlessApp::worldCenter(source.made.at(index)); }

    TableSource source;
    TouchedCells listener;
    MoxCollectionView* view = nullptr;
};

TEST_F(MoxCollectionViewTest, CellsFillRowsFromTheTopInTheirOwnSizes) {
    struct Case {
        const char* name;
        int count;
        int columns;
        std::function<Size(int)> sizeOf;
        float contentHeight;
        std::vector<Vec2> centres;
    };
    const auto uniform = [](int) { return Size(100, 80); };
    // The gaps also run along the outer edges. Across: 20 + 50 = 70, then 120 further for each
    // column. Down: 300 - 10 - 40 = 250, then 90 less for each row. Twelve cells make four rows, 4
    // * 80 + 5 * 10 = 370 points; seven make three rows, 280 points, which is raised to the view's
    // 300.
    const Case cases[] = {
        {"7 in 3 columns: a short content starts at the view's top",
         7,
         3,
         uniform,
         300,
         {{70, 250}, {190, 250}, {310, 250}, {70, 160}, {190, 160}, {310, 160}, {70, 70}}},
        {"12 in 3 columns: a tall content starts at its own top",
         12,
         3,
         uniform,
         370,
         {{70, 320}, {190, 320}, {310, 320}, {70, 230}}},
        {"each row as tall as its first cell, each cell in its own size",
         4,
         2,
         [](int i) {
             // Each y comes from the cell's own height. In the first row, 300 - 10 - 25 = 265 and
             // 300 - 10 - 45 = 245. In the second, 300 - 2 * 10 - 1.5 * 70 = 175 and 300 - 2 * 10
             // - 1.5 * 30 = 235.
             return Size(100, std::vector<float>{50, 90, 70, 30}[static_cast<std::size_t>(i)]);
         },
         300,
         {{70, 265}, {190, 245}, {70, 175}, {190, 235}}},
        {"one column", 2, 1, uniform, 300, {{70, 250}, {70, 160}}},
    };
    for (const Case& c : cases) {
        // The list and the size function must be reset before makeView(), which calls the source
        // straight away.
        source.made.clear();
        source.sizeOf = c.sizeOf;
        ASSERT_NE(makeView(c.count, c.columns), nullptr) << c.name;
        EXPECT_FLOAT_EQ(view->getInnerContainerSize().height, c.contentHeight) << c.name;
        ASSERT_EQ(source.made.size(), static_cast<std::size_t>(c.count)) << c.name;
        // Loops over the listed centres and not over the cells: the case of twelve lists four,
        // enough to show a full row and the step to the next.
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            CollectionViewCell* cell = source.made[i];
            EXPECT_EQ(cell->getIdx(), static_cast<int>(i)) << c.name;
            EXPECT_EQ(cell->getPosition(), c.centres[i]) << c.name << ", cell " << i;
            const Size size = c.sizeOf(static_cast<int>(i));
            EXPECT_FLOAT_EQ(cell->getBoundingBox().size.width, size.width) << c.name << ", cell " << i;
            EXPECT_FLOAT_EQ(cell->getBoundingBox().size.height, size.height) << c.name << ", cell " << i;
        }
        view->removeFromParent();
    }
}

TEST_F(MoxCollectionViewTest, ATapReachesTheDelegateWithItsCell) {
    makeView(5);
    // No delegate is set yet, so the tap must get by without one and leaves just the log line,
    // with the index counted from 0.
    app_->tap(centreOf(4));
    EXPECT_TRUE(app_->logged("4番目のボタンが押されました。"));
    // The delegate is set on a finished view and must still be used for the next tap.
    view->delegate = &listener;
    app_->tap(centreOf(1));
    EXPECT_EQ(listener.touched, std::vector<int>{1});
    EXPECT_EQ(listener.views, std::vector<MoxCollectionView*>{view});
}

TEST_F(MoxCollectionViewTest, ADragThatScrollsMoreThanTwentyPointsFiresNothing) {
    struct Case {
        float drag;
        bool fires;
    };
    // The limit itself still counts as a tap: 20 fires and 21 does not. All the drags stay below
    // the 70 points the content can scroll, so the far end does not cut them short.
    const Case cases[] = {{10, true}, {20, true}, {21, false}, {60, false}};
    for (const Case& c : cases) {
        source.made.clear();
        listener.touched.clear();
        makeView(12);  // 370 points of content in a 300-point view: it scrolls
        view->delegate = &listener;
        const Vec2 from = centreOf(0);
        const Vec2 to = from + Vec2(0, c.drag);
        app_->touchDown(from);
        // The drag arrives in four equal moves, 15 points each for 60, so the limit has to apply
        // to the whole distance and not to a single move.
        for (int step = 1; step <= 4; ++step)
            app_->touchMove(from + Vec2(0, c.drag * static_cast<float>(step) / 4));
        app_->touchUp(to);
        EXPECT_EQ(listener.touched.size(), c.fires ? 1u : 0u) << "a drag of " << c.drag;
        // The content starts at 300 - 370 = -70, with its top at the view's top, and follows the
        // finger point for point.
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -70 + c.drag) << "a drag of " << c.drag;
        view->removeFromParent();
    }
}

TEST_F(MoxCollectionViewTest, ACellScrolledOutOfSightCannotBePressed) {
    makeView(12);
    view->delegate = &listener;
    // Cell 9 opens the fourth row, at y 320 - 3 * 90 = 50 in the content, which is 100 - 70 + 50 =
    // 80 on screen, under the view's edge at 100.
    const Vec2 hidden = centreOf(9);  // the last row, below the view's bottom edge
    ASSERT_LT(hidden.y, 100);
    app_->tap(hidden);
    EXPECT_TRUE(app_->logged("タッチ失敗"));
    EXPECT_TRUE(listener.touched.empty());
}

TEST_F(MoxCollectionViewTest, NoCellsOrNoColumnsLayNothingOut) {
    EXPECT_EQ(makeView(5, 0), nullptr);
    EXPECT_TRUE(app_->logged("at least one column"));
    // The column count is refused before the source is asked for a single cell.
    EXPECT_TRUE(source.made.empty());
    // A count of zero is valid, unlike zero columns: the view exists and is empty, and a tap on it
    // has to find no cell without failing.
    ASSERT_NE(makeView(0), nullptr);
    EXPECT_TRUE(source.made.empty());
    app_->tap(Vec2(200, 200));
    view->removeFromParent();
    // The release message is looked for after one more step, and the view pointer must not be used
    // from here on.
    app_->step();
    EXPECT_TRUE(app_->logged("コレクションビューを解放します。"));
}

TEST_F(MoxCollectionViewTest, WithoutAScrollViewTheMenuIsAPlainMenu) {
    int taps = 0;
    auto* item = CollectionViewCell::create(rectangle(50, 40), rectangle(50, 40));
    EXPECT_TRUE(app_->logged("セルのクリエイト"));
    item->setTapCallback([&](engine::Ref*) { ++taps; });
    item->setPosition(300, 300);
    MenuForScroll* menu = MenuForScroll::create(item, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
    // Without a scroll view the menu has no size of its own, yet the tap below must still reach
    // its item.
    EXPECT_EQ(menu->getContentSize(), Size::ZERO);
    scene()->addChild(menu);
    app_->tap(Vec2(300, 300));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(app_->logged("タッチを開始します。"));
    EXPECT_TRUE(app_->logged("タッチをエンドします。"));
}

}  // namespace
