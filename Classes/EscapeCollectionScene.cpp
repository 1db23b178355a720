/*
 * Builds the title collection screen and answers the questions of its grid. The cell count is read
 * from the catalogue at each call, and a new cell is created for each request, so no cell is kept
 * here. The opening alert hook runs once the enter transition is over.
 */
#include "EscapeCollectionScene.h"

#include "Common.h"
#include "EscapeCollectionCell.h"
#include "EscapeDataManager.h"
#include "engine/base/Log.h"

namespace {

engine::Color4B lightGrey() {
    const engine::Color3B rgb = Common::getColorFromHex("e7e7e7");
    return engine::Color4B(rgb.r, rgb.g, rgb.b, 255);
}

}  // namespace

engine::Scene* EscapeCollectionScene::createScene() {
    auto* scene = engine::Scene::create();
    // A layer that could not be created is left out, and the bare scene is still returned.
    if (auto* layer = EscapeCollectionScene::create())
        scene->addChild(layer);
    return scene;
}

EscapeCollectionScene* EscapeCollectionScene::create() {
    return engine::createAutoreleased<EscapeCollectionScene>();
}

EscapeCollectionScene::~EscapeCollectionScene() {
    engine::log("コレクションシーンを解放");
}

bool EscapeCollectionScene::init() {
    return engine::LayerColor::initWithColor(lightGrey());
}

void EscapeCollectionScene::onEnterTransitionDidFinish() {
    // The base class finishes its own transition handling before the hook runs.
    engine::LayerColor::onEnterTransitionDidFinish();
    showFirstOpenAlert();
}

int EscapeCollectionScene::numberOfCellsInCollectionView(MoxCollectionView*) {
    return static_cast<int>(EscapeDataManager::getInstance()->getTitleDataVector().size());
}

engine::Size EscapeCollectionScene::collectionCellSizeForIndex(MoxCollectionView*, int) {
    return cellSize_;
}

CollectionViewCell* EscapeCollectionScene::collectionCellAtIndex(MoxCollectionView*, int) {
    auto* cell = EscapeCollectionCell::create();
    if (cell)
        cell->setTappedScale(kCellTappedScale);
    return cell;
}

void EscapeCollectionScene::collectionCellTouched(MoxCollectionView*, CollectionViewCell*) {
    Common::playClick();
}
