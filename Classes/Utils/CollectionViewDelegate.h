// Hears the taps on the grid view's cells.
#pragma once

class CollectionViewCell;
class MoxCollectionView;

class CollectionViewDelegate {
public:
    virtual void collectionCellTouched(MoxCollectionView* view, CollectionViewCell* cell) = 0;

protected:
    ~CollectionViewDelegate() = default;
};
