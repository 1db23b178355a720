// A grid of tappable cells in a scroll view: it asks its data source for the cells and their
// sizes, lays them out in rows and columns from the top, and reports taps to its delegate.
#pragma once

#include "CollectionLayout.h"
#include "CollectionViewDataSource.h"
#include "CollectionViewDelegate.h"
#include "engine/scene/ScrollView.h"

class MoxCollectionView : public engine::ScrollView {
public:
    static MoxCollectionView* create(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                     engine::Size size);

    virtual bool initWithLayout(CollectionLayout layout, CollectionViewDataSource* dataSource,
                                engine::Size size);

    void setDataSource(CollectionViewDataSource* dataSource) { dataSource_ = dataSource; }
    void _updateCellPositions();

    MoxCollectionView() = default;
    ~MoxCollectionView() override;

    // Not owned; the owner sets it directly (there is no setter).
    CollectionViewDelegate* delegate = nullptr;

private:
    float verticalGap_ = 0;
    float horizontalGap_ = 0;
    int columns_ = 1;
    // Not owned.
    CollectionViewDataSource* dataSource_ = nullptr;
};
