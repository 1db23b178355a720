#include "CollectionViewCell.h"

CollectionViewCell* CollectionViewCell::create(engine::Node* normal, engine::Node* selected) {
    return engine::createAutoreleasedWith<CollectionViewCell>(
        [&](CollectionViewCell& cell) { return cell.init(normal, selected); });
}

bool CollectionViewCell::init(engine::Node* normal, engine::Node* selected) {
    return initWithImage(normal, selected, nullptr);
}
