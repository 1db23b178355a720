// A node of drawn shapes: segments with round ends, filled and outlined polygons, dots and
// solid rectangles. It records its geometry in its own coordinates for the renderer, and can
// tell whether a point lies on what it has drawn (clipping uses it as a stencil).
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Node.h"

namespace engine {

class DrawNode : public Node {
public:
    enum class Kind { SEGMENT, POLYGON, DOT, SOLID_RECT, LINE };

    struct Primitive {
        Kind kind = Kind::SEGMENT;
        // Segment and line: 2 points; polygon: its outline; dot: the centre; solid rect: the
        // four corners, counter-clockwise from the first corner given.
        std::vector<Vec2> points;
        float radius = 0;  // segment half-width, dot radius
        Color4F fillColor;
        float borderWidth = 0;
        Color4F borderColor;
    };

    static constexpr float DEFAULT_LINE_WIDTH = 2;

    static DrawNode* create(float defaultLineWidth = DEFAULT_LINE_WIDTH);
    bool init() override;
    virtual bool initWithLineWidth(float defaultLineWidth);

    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    // Fewer than three points draw nothing.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color);
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    void clear();

    const std::vector<Primitive>& getPrimitives() const { return primitives_; }
    float getLineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }

    // Whether a point in this node's coordinates lies on a visible (alpha above 0) shape.
    bool containsPoint(const Vec2& point) const;
    // The bounds of everything drawn, in this node's coordinates; zero when empty.
    Rect getGeometryBounds() const;

    DrawNode() = default;

private:
    std::vector<Primitive> primitives_;
    float lineWidth_ = DEFAULT_LINE_WIDTH;
};

}  // namespace engine
