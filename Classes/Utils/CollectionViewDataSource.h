// What the grid view asks of its owner: how many cells, each cell, and their sizes.
#pragma once

#include "engine/base/Types.h"

class CollectionViewCell;
class MoxCollectionView;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual engine::Size collectionCellSizeForIndex(MoxCollectionView* view, int index) {
        (void)index;
        return cellSizeForCollectionView(view);
    }
    virtual engine::Size cellSizeForCollectionView(MoxCollectionView* /*view*/) { return engine::Size::ZERO; }
    virtual CollectionViewCell* collectionCellAtIndex(MoxCollectionView* view, int index) = 0;
    virtual int numberOfCellsInCollectionView(MoxCollectionView* view) = 0;
};
