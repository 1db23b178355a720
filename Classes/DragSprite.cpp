/*
 * Turns one description entry into a draggable sprite whose geometry is in view coordinates. The
 * entry gives positions and sizes as fractions of the view, and init multiplies them by the view
 * size once, so a later change of that size is not followed. The remaining methods only read or
 * replace the stored values.
 */
#include "DragSprite.h"

#include "engine/base/Ref.h"

DragSprite* DragSprite::create(engine::ValueMap entry, engine::Size viewSize) {
    return engine::createAutoreleased<DragSprite>(entry, viewSize);
}

bool DragSprite::init(engine::ValueMap entry, engine::Size viewSize) {
    // Without its frame the sprite fails to initialise, before any geometry is read.
    if (!initWithSpriteFrameName(engine::valueAt(entry, "name").asString()))
        return false;
    const float width = viewSize.width;
    const float height = viewSize.height;
    auto fraction = [&entry](const char* key) { return engine::valueAt(entry, key).asFloat(); };

    // With a view 640 wide, an x of 0.25 gives 160.
    setPosition(width * fraction("x"), height * fraction("y"));
    // Copies the position just set, so it has to follow setPosition.
    setDefaultPosition(getPosition());
    setEndRect(engine::Rect(width * fraction("end_x"), height * fraction("end_y"),
                            width * fraction("end_width"), height * fraction("end_height")));
    // The defaults span from the view's right edge to its bottom at 0. The entry's own limits
    // replace them further down.
    setBorderRight(width);
    setBorderBottom(0);
    setEndFileName(engine::valueAt(entry, "end_filename").asString());
    setSelectedDistance(engine::Vec2::ZERO);
    // Tested for null rather than for zero, so an explicit 0 counts as a limit and only an absent
    // key keeps the default.
    if (!engine::valueAt(entry, "border_right").isNull())
        setBorderRight(width * fraction("border_right"));
    if (!engine::valueAt(entry, "border_bottom").isNull())
        setBorderBottom(height * fraction("border_bottom"));
    if (const engine::Value& distance = engine::valueAt(entry, "selected_distance"); !distance.isNull())
        setSelectedDistance(engine::Vec2(width * distance["x"].asFloat(), height * distance["y"].asFloat()));
    return true;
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
