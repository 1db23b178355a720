// Plain geometry and colour types shared by every part of the engine and the game.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(const Vec2& other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(const Vec2& other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    // A zero divisor is not checked and gives infinite or NaN components.
    constexpr Vec2 operator/(float divisor) const { return {x / divisor, y / divisor}; }
    Vec2& operator+=(const Vec2& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    Vec2& operator*=(float factor) {
        x *= factor;
        y *= factor;
        return *this;
    }
    // Compares exactly, without tolerance: two positions computed in different ways may differ in
    // the last bit and be unequal.
    constexpr bool operator==(const Vec2& other) const = default;

    // The straight-line length: (3, 4) gives 5.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& other) const { return (*this - other).length(); }

    // Only declared here, since a type is incomplete inside its own body; Types.cpp defines them.
    // The constexpr constructors let them be initialised before any dynamic initialisation, so
    // other static objects may use them.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

using Point = Vec2;

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float factor) const { return {width * factor, height * factor}; }
    constexpr bool operator==(const Size& other) const = default;

    static const Size ZERO;
};

// `origin` is the corner with the smallest x and y as long as the size is not negative. Nothing
// normalises a negative size: with width -5 the maximum x lies below the minimum, and
// containsPoint answers false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    // Edges count as inside, as the touch areas of the game expect.
    constexpr bool containsPoint(const Vec2& point) const {
        // A point on an edge shared by two rectangles is inside both: x = 10 belongs to 0..10 and
        // to 10..20.
        return point.x >= getMinX() && point.x <= getMaxX() && point.y >= getMinY() && point.y <= getMaxY();
    }
    constexpr bool intersectsRect(const Rect& other) const {
        // Two rectangles miss each other only if one ends before the other begins on some axis.
        // The comparisons are strict, so touching counts: 0..10 meets 10..20 but not 10.5..20.
        return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX() || getMaxY() < other.getMinY() ||
                 other.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& other) const = default;

    static const Rect ZERO;
};

// Declared ahead because Color3B names both in its constructors; the bodies that read their fields
// follow once all three types are complete.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;

    constexpr Color3B() = default;
    constexpr Color3B(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
    // Explicit, as is the next one, so that alpha is not dropped by a silent conversion.
    explicit Color3B(const Color4B& color);
    explicit Color3B(const Color4F& color);
    constexpr bool operator==(const Color3B& other) const = default;

    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B RED;
    static const Color3B GREEN;
    static const Color3B BLUE;
    static const Color3B YELLOW;
    static const Color3B GRAY;
};

// A default colour is opaque white, as all four channels start at 255.
struct Color4B {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    constexpr Color4B(const Color3B& color, uint8_t alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}
    explicit Color4B(const Color4F& color);
    constexpr bool operator==(const Color4B& other) const = default;

    static const Color4B WHITE;
    static const Color4B BLACK;
};

// Components are nominally 0..1; values outside are kept as given and clamped where drawn.
struct Color4F {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr Color4F() = default;
    constexpr Color4F(float red, float green, float blue, float alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    // Maps 0..255 onto 0..1, so 255 gives exactly 1 and 51 gives 0.2. Converting back through
    // unitToByte restores the same byte.
    constexpr explicit Color4F(const Color4B& color)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(color.a / 255.0f) {}
    // Color3B has no alpha to scale, so `alpha` is taken as a 0..1 value, opaque unless given.
    constexpr explicit Color4F(const Color3B& color, float alpha = 1)
        : r(color.r / 255.0f), g(color.g / 255.0f), b(color.b / 255.0f), a(alpha) {}
    constexpr bool operator==(const Color4F& other) const = default;

    static const Color4F WHITE;
    static const Color4F BLACK;
};

namespace detail {
// Clamps before scaling, because a value beyond 255 would wrap when cast to a byte: 1.2 becomes
// 255, not 50. Rounds to the nearest step instead of cutting off: 0.5 gives 127.5 and so 128.
inline uint8_t unitToByte(float unit) {
    return static_cast<uint8_t>(std::lround(std::clamp(unit, 0.0f, 1.0f) * 255.0f));
}
}  // namespace detail

inline Color3B::Color3B(const Color4B& color) : r(color.r), g(color.g), b(color.b) {}
inline Color3B::Color3B(const Color4F& color)
    : r(detail::unitToByte(color.r)), g(detail::unitToByte(color.g)), b(detail::unitToByte(color.b)) {}
// Each channel is converted by itself, without multiplying by alpha: (1, 0.5, 0, 0.5) becomes
// (255, 128, 0, 128).
inline Color4B::Color4B(const Color4F& color)
    : r(detail::unitToByte(color.r)),
      g(detail::unitToByte(color.g)),
      b(detail::unitToByte(color.b)),
      a(detail::unitToByte(color.a)) {}

}  // namespace engine
