// The title collection: a light-grey screen that feeds and hears a grid of title cells.
#pragma once

#include "CollectionViewDataSource.h"
#include "CollectionViewDelegate.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

// Acts as background layer, data source and delegate of a grid at once: the grid asks it for the
// count, the size and the cells, and reports touches back to it. Callers start with createScene,
// which wraps the layer in a scene. The view argument is ignored, so the answers are the same for
// whichever grid asks.
class EscapeCollectionScene : public engine::LayerColor,
                              public CollectionViewDataSource,
                              public CollectionViewDelegate {
public:
    static constexpr float kCellTappedScale = 0.95f;

    static engine::Scene* createScene();
    static EscapeCollectionScene* create();
    ~EscapeCollectionScene() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void showFirstOpenAlert() {}
    void createUpperMenu() {}
    void createContents() {}

    int numberOfCellsInCollectionView(MoxCollectionView* view) override;
    engine::Size collectionCellSizeForIndex(MoxCollectionView* view, int index) override;
    CollectionViewCell* collectionCellAtIndex(MoxCollectionView* view, int index) override;
    void collectionCellTouched(MoxCollectionView* view, CollectionViewCell* cell) override;

private:
    engine::Size cellSize_;
};
