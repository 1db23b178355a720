/*
 * Builds the whole grid in one pass: the layout and view size are stored first, then the data
 * source is asked for the count, the sizes and the cells. Content height is summed before any cell
 * is placed, because positions are measured down from the top edge. The finished cells go into one
 * menu inside the scroll view, and each cell's tap callback leads back to the delegate.
 */
#include "MoxCollectionView.h"

#include <algorithm>
#include <vector>

#include "CollectionViewCell.h"
#include "MenuForScroll.h"
#include "engine/base/Log.h"

MoxCollectionView* MoxCollectionView::create(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                             engine::Size size) {
    return engine::createAutoreleasedWith<MoxCollectionView>(
        [&](MoxCollectionView& view) { return view.initWithLayout(layout, dataSource, size); });
}

bool MoxCollectionView::initWithLayout(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                       engine::Size size) {
    // Rows are counted by dividing by the columns.
    if (layout.columns < 1) {
        engine::log("MoxCollectionView: a grid needs at least one column, not %d", layout.columns);
        return false;
    }
    if (!ScrollView::init())
        return false;
    verticalGap_ = layout.verticalGap;
    horizontalGap_ = layout.horizontalGap;
    columns_ = layout.columns;
    dataSource_ = dataSource;
    // Must come before the cells are placed: their positions and the inner container's width are
    // taken from this size.
    setContentSize(size);
    _updateCellPositions();
    return true;
}

MoxCollectionView::~MoxCollectionView() {
    engine::log("コレクションビューを解放します。");
}

void MoxCollectionView::_updateCellPositions() {
    // Without a data source the view stays empty, yet initialisation still succeeds.
    if (!dataSource_)
        return;
    const int count = dataSource_->numberOfCellsInCollectionView(this);
    if (count < 1)
        return;
    // Rounds up so that a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int rows = (count + columns_ - 1) / columns_;

    // Every row is as tall as its first cell.
    float contentHeight = verticalGap_ * static_cast<float>(rows + 1);
    for (int first = 0; first < count; first += columns_)
        contentHeight += dataSource_->collectionCellSizeForIndex(this, first).height;
    const engine::Size view = getContentSize();
    setInnerContainerSize(engine::Size(view.width, contentHeight));
    // Content shorter than the view hangs from the view's top edge instead of sitting at the
    // bottom.
    const float top = std::max(view.height, contentHeight);

    std::vector<engine::MenuItem*> cells;
    for (int i = 0; i < count; ++i) {
        const engine::Size size = dataSource_->collectionCellSizeForIndex(this, i);
        const auto row = static_cast<float>(i / columns_);
        const auto column = static_cast<float>(i % columns_);
        CollectionViewCell* cell = dataSource_->collectionCellAtIndex(this, i);
        if (!cell) {
            engine::log("MoxCollectionView: no cell at %d", i);
            // The index is still used up, so a missing cell leaves a hole and the later cells keep
            // their places.
            continue;
        }
        cell->setIdx(i);
        const engine::Size own = cell->getContentSize();
        // Stretches the cell to the size the data source gave; an empty cell keeps its scale, as
        // dividing by zero would spoil it.
        if (own.width > 0 && own.height > 0) {
            cell->setScaleX(size.width / own.width);
            cell->setScaleY(size.height / own.height);
        }
        // This is the cell's centre. With a gap of 10 and a width of 100, column 2 lies at 10 + 50
        // + 110 * 2 = 280.
        cell->setPosition(horizontalGap_ + size.width / 2 + (horizontalGap_ + size.width) * column,
                          top - verticalGap_ - size.height / 2 - (verticalGap_ + size.height) * row);
        cell->setTapCallback([this, i](engine::Ref* sender) {
            engine::log("%d番目のボタンが押されました。", i);
            // Read at the tap, not at creation, so the owner can set the delegate after create()
            // returns.
            if (delegate)
                delegate->collectionCellTouched(this, static_cast<CollectionViewCell*>(sender));
        });
        cells.push_back(cell);
    }
    MenuForScroll* menu = MenuForScroll::createWithArray(cells);
    menu->setScrollView(this);
    addChild(menu);
}
