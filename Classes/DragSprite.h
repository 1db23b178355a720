// The drag-and-drop puzzle piece: a picture dragged inside limits and dropped on a target area
// of the view. It only holds the puzzle's geometry; the view moves it and judges the drop.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Sprite.h"

class DragSprite : public engine::Sprite {
public:
    // Null when the entry's frame does not exist.
    static DragSprite* create(engine::ValueMap entry, engine::Size viewSize);

    using engine::Sprite::init;
    bool init(engine::ValueMap entry, engine::Size viewSize);

    virtual engine::Vec2 getDefaultPosition() const;
    virtual void setDefaultPosition(engine::Vec2 position);
    virtual engine::Vec2 getSelectedDistance() const;
    virtual void setSelectedDistance(engine::Vec2 distance);
    virtual engine::Rect getEndRect() const;
    virtual void setEndRect(engine::Rect rect);
    virtual float getBorderRight() const;
    virtual void setBorderRight(float border);
    virtual float getBorderBottom() const;
    virtual void setBorderBottom(float border);
    virtual std::string getEndFileName() const;
    virtual void setEndFileName(std::string fileName);

protected:
    engine::Vec2 DefaultPosition;
    engine::Vec2 SelectedDistance;
    engine::Rect EndRect;
    float BorderRight = 0;
    float BorderBottom = 0;
    std::string EndFileName;
};
