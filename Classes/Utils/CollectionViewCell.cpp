/*
 * Builds a grid cell as an image button from a normal and a selected node, passing null as the
 * button's third argument.
 */
#include "CollectionViewCell.h"

#include "engine/base/Log.h"

CollectionViewCell* CollectionViewCell::create(engine::Node* normal, engine::Node* selected) {
    CollectionViewCell* cell = engine::createAutoreleasedWith<CollectionViewCell>(
        [&](CollectionViewCell& made) { return made.init(normal, selected); });
    if (cell)
        engine::log("セルのクリエイト");
    return cell;
}

bool CollectionViewCell::init(engine::Node* normal, engine::Node* selected) {
    return initWithImage(normal, selected, nullptr);
}
