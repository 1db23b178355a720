#include "DragSprite.h"

#include "engine/base/Ref.h"

DragSprite* DragSprite::create(engine::ValueMap entry, engine::Size viewSize) {
    return engine::createAutoreleased<DragSprite>(entry, viewSize);
}

bool DragSprite::init(engine::ValueMap entry, engine::Size viewSize) {
    (void)viewSize;
    return initWithSpriteFrameName(engine::valueAt(entry, "name").asString());
}

engine::Vec2 DragSprite::getDefaultPosition() const {
    return DefaultPosition;
}

void DragSprite::setDefaultPosition(engine::Vec2 position) {
    DefaultPosition = position;
}

engine::Vec2 DragSprite::getSelectedDistance() const {
    return SelectedDistance;
}

void DragSprite::setSelectedDistance(engine::Vec2 distance) {
    SelectedDistance = distance;
}

engine::Rect DragSprite::getEndRect() const {
    return EndRect;
}

void DragSprite::setEndRect(engine::Rect rect) {
    EndRect = rect;
}

float DragSprite::getBorderRight() const {
    return BorderRight;
}

void DragSprite::setBorderRight(float border) {
    BorderRight = border;
}

float DragSprite::getBorderBottom() const {
    return BorderBottom;
}

void DragSprite::setBorderBottom(float border) {
    BorderBottom = border;
}

std::string DragSprite::getEndFileName() const {
    return EndFileName;
}

void DragSprite::setEndFileName(std::string fileName) {
    EndFileName = std::move(fileName);
}
