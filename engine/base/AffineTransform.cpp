/*
 * Builds, combines and inverts 2D transforms held as six floats, as plain values with no shared
 * state. Chains are read left to right: concat puts the receiver first, and invert gives the
 * transform that undoes it.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

const AffineTransform AffineTransform::IDENTITY{};

AffineTransform AffineTransform::translation(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

AffineTransform AffineTransform::scaling(float sx, float sy) {
    return {sx, 0, 0, sy, 0, 0};
}

// The sine signs make positive angles clockwise with y upwards: 90 degrees takes (1, 0) to about
// (0, -1).
AffineTransform AffineTransform::rotationClockwise(float degrees) {
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    return {cosine, -sine, sine, cosine, 0, 0};
}

Vec2 AffineTransform::apply(const Vec2& point) const {
    return {a * point.x + c * point.y + tx, b * point.x + d * point.y + ty};
}

Rect AffineTransform::apply(const Rect& rect) const {
    // A turn or negative scale can make any corner the extreme one, so all four are mapped: a 2 by
    // 1 rectangle at the origin, turned 90 degrees, becomes about x 0, y -2, width 1, height 2.
    const Vec2 corners[] = {
        apply(Vec2(rect.getMinX(), rect.getMinY())), apply(Vec2(rect.getMaxX(), rect.getMinY())),
        apply(Vec2(rect.getMinX(), rect.getMaxY())), apply(Vec2(rect.getMaxX(), rect.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& corner : corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// Order matters: translation (10, 0) followed by scaling by 2 gives tx 20, the reverse gives 10.
AffineTransform AffineTransform::concat(const AffineTransform& after) const {
    return {after.a * a + after.c * b,
            after.b * a + after.d * b,
            after.a * c + after.c * d,
            after.b * c + after.d * d,
            after.a * tx + after.c * ty + after.tx,
            after.b * tx + after.d * ty + after.ty};
}

bool AffineTransform::isInvertible() const {
    return a * d - b * c != 0;
}

AffineTransform AffineTransform::invert() const {
    const float determinant = a * d - b * c;
    // Only an exact zero counts as not invertible, the same test as isInvertible, which tells this
    // fallback from a true identity.
    if (determinant == 0)
        return IDENTITY;
    const float inverse = 1 / determinant;
    return {d * inverse,
            -b * inverse,
            -c * inverse,
            a * inverse,
            (c * ty - d * tx) * inverse,
            (b * tx - a * ty) * inverse};
}

}  // namespace engine
