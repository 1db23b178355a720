/*
 * Records shapes as a list of primitives and answers geometry questions from that list: whether a
 * point is covered, and which box holds everything. The draw methods only append, storing colours,
 * radius and border width beside the points. Hit tests combine distances to segments with an
 * even-odd polygon test, and a fill or border with an alpha of 0 covers nothing.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>

namespace engine {

namespace {

float distanceToSegment(const Vec2& point, const Vec2& from, const Vec2& to) {
    const Vec2 along = to - from;
    const float lengthSquared = along.x * along.x + along.y * along.y;
    // Equal end points have no direction, and dividing by the zero length would spoil t, so the
    // segment counts as a point.
    if (lengthSquared == 0)
        return point.distance(from);
    const Vec2 offset = point - from;
    // t is where the nearest point lies, 0 at `from` and 1 at `to`. For (0,0) to (10,0) and the
    // point (13,4), 130 / 100 is clamped to 1, so the distance is measured to (10,0) and is 5.
    const float t = std::clamp((offset.x * along.x + offset.y * along.y) / lengthSquared, 0.0f, 1.0f);
    return point.distance(from + along * t);
}

// Even-odd rule, edges included through the outline test of the caller.
bool insidePolygon(const Vec2& point, const std::vector<Vec2>& outline) {
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const Vec2& a = outline[i];
        const Vec2& b = outline[j];
        // Counts edges crossed by a ray going right from the point. The y test takes a vertex as
        // above or not above, so horizontal edges drop out and the division has no zero divisor.
        if ((a.y > point.y) != (b.y > point.y) &&
            point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

bool nearOutline(const Vec2& point, const std::vector<Vec2>& outline, float width) {
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        if (distanceToSegment(point, outline[j], outline[i]) <= width)
            return true;
    }
    return false;
}

}  // namespace

DrawNode* DrawNode::create(float defaultLineWidth) {
    return createAutoreleasedWith<DrawNode>(
        [&](DrawNode& node) { return node.initWithLineWidth(defaultLineWidth); });
}

bool DrawNode::init() {
    return initWithLineWidth(DEFAULT_LINE_WIDTH);
}

bool DrawNode::initWithLineWidth(float defaultLineWidth) {
    if (!Node::init())
        return false;
    lineWidth_ = defaultLineWidth;
    primitives_.clear();
    return true;
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    primitives_.push_back({Kind::SEGMENT, {from, to}, radius, color, 0, color});
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    // Stored as a radius: a line width of 2 reaches 1 to each side.
    primitives_.push_back({Kind::LINE, {from, to}, lineWidth_ / 2, color, 0, color});
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    // Fewer than three points enclose no area. The vertices are copied, so the caller's array need
    // not outlive the call.
    if (!vertices || count < 3)
        return;
    primitives_.push_back({Kind::POLYGON, std::vector<Vec2>(vertices, vertices + count), 0, fillColor,
                           std::max(0.0f, borderWidth), borderColor});
}

void DrawNode::drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fillColor, float borderWidth,
                           const Color4F& borderColor) {
    drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fillColor, borderWidth, borderColor);
}

void DrawNode::drawSolidPoly(const Vec2* vertices, int count, const Color4F& color) {
    drawPolygon(vertices, count, color, 0, Color4F(0, 0, 0, 0));
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    // The corners go round the rectangle, so neighbours in the list form its edges, whichever
    // opposite corners are given.
    primitives_.push_back(
        {Kind::SOLID_RECT,
         {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
         0,
         color,
         0,
         color});
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    primitives_.push_back({Kind::DOT, {position}, radius, color, 0, color});
}

void DrawNode::clear() {
    primitives_.clear();
}

bool DrawNode::containsPoint(const Vec2& point) const {
    for (const Primitive& shape : primitives_) {
        const bool filled = shape.fillColor.a > 0;
        switch (shape.kind) {
            case Kind::SEGMENT:
            case Kind::LINE:
                if (filled && distanceToSegment(point, shape.points[0], shape.points[1]) <= shape.radius)
                    return true;
                break;
            case Kind::DOT:
                if (filled && point.distance(shape.points[0]) <= shape.radius)
                    return true;
                break;
            case Kind::POLYGON:
            case Kind::SOLID_RECT:
                // The even-odd test alone would accept a point on a square's left edge but not on
                // its right one; the outline test with width 0 accepts both.
                if (filled && (insidePolygon(point, shape.points) || nearOutline(point, shape.points, 0)))
                    return true;
                // The border reaches its full width to both sides of the edge, and counts even
                // when the fill is transparent.
                if (shape.borderWidth > 0 && shape.borderColor.a > 0 &&
                    nearOutline(point, shape.points, shape.borderWidth)) {
                    return true;
                }
                break;
        }
    }
    return false;
}

Rect DrawNode::getGeometryBounds() const {
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const Primitive& shape : primitives_) {
        // The draw methods set at most one of the two, so the larger is the shape's reach. A dot
        // at (5,5) with radius 2 gives a box from (3,3), 4 by 4. Transparent shapes count here,
        // unlike in containsPoint.
        const float reach = std::max(shape.radius, shape.borderWidth);
        for (const Vec2& point : shape.points) {
            if (!any) {
                minX = maxX = point.x;
                minY = maxY = point.y;
                any = true;
            }
            minX = std::min(minX, point.x - reach);
            maxX = std::max(maxX, point.x + reach);
            minY = std::min(minY, point.y - reach);
            maxY = std::max(maxY, point.y + reach);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect::ZERO;
}

}  // namespace engine
