// A coloured box clipped to a rounded rectangle with a text on it. The operations work on the
// node they are called on.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ClippingNode;
}

class RoundedBoxSprite : public engine::Sprite {
public:
    static RoundedBoxSprite* create();

    void setParam(engine::Size size, engine::Color3B color, float radius, int segments, std::string text,
                  engine::Color3B textColor, int fontSize);
    // A clipping node whose stencil is the rounded rectangle, centred on its origin; each corner
    // is `segments` points of a cubic Bezier curve.
    engine::ClippingNode* createRoundedRectMaskNode(engine::Size size, float radius, int segments);
    // Writes `segments` points of the curve, from t = 0 up to but not including t = 1.
    void appendCubicBezier(int start, std::vector<engine::Vec2>& points, engine::Vec2 p0, engine::Vec2 p1,
                           engine::Vec2 p2, engine::Vec2 p3, unsigned segments);
};
