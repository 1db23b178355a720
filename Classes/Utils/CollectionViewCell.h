// A cell of the grid view: an image button that knows its index.
#pragma once

#include "MenuItemScale.h"

class CollectionViewCell : public MenuItemScale {
public:
    static CollectionViewCell* create(engine::Node* normal, engine::Node* selected);

    using MenuItemScale::init;
    bool init(engine::Node* normal, engine::Node* selected);

    int getIdx() const { return idx_; }
    void setIdx(int idx) { idx_ = idx; }

    CollectionViewCell() = default;

private:
    int idx_ = 0;
};
