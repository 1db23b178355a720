// A 2D affine transform (x' = a·x + c·y + tx, y' = b·x + d·y + ty): how a node maps its own
// coordinates into its parent's, and how the engine converts between world and node space.
#pragma once

#include "engine/base/Types.h"

namespace engine {

struct AffineTransform {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    static const AffineTransform IDENTITY;

    static AffineTransform translation(float x, float y);
    static AffineTransform scaling(float sx, float sy);
    // Positive degrees turn clockwise on screen (y grows upwards).
    static AffineTransform rotationClockwise(float degrees);

    Vec2 apply(const Vec2& point) const;
    // The axis-aligned bounds of the transformed rectangle.
    Rect apply(const Rect& rect) const;
    // The transform that applies this one first and then `after`.
    AffineTransform concat(const AffineTransform& after) const;
    // The identity when this transform cannot be inverted (a zero scale).
    AffineTransform invert() const;
    bool isInvertible() const;

    bool operator==(const AffineTransform& other) const = default;
};

}  // namespace engine
