#include "MoxCollectionView.h"

MoxCollectionView* MoxCollectionView::create(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                             engine::Size size) {
    return engine::createAutoreleasedWith<MoxCollectionView>(
        [&](MoxCollectionView& view) { return view.initWithLayout(layout, dataSource, size); });
}

bool MoxCollectionView::initWithLayout(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                       engine::Size size) {
    if (!ScrollView::init())
        return false;
    verticalGap_ = layout.verticalGap;
    horizontalGap_ = layout.horizontalGap;
    columns_ = layout.columns;
    dataSource_ = dataSource;
    setContentSize(size);
    return true;
}

MoxCollectionView::~MoxCollectionView() = default;

void MoxCollectionView::_updateCellPositions() {}
