/*
 * Builds a text label over a coloured rectangle whose corners a stencil cuts round. setParam makes
 * both and hangs them on the sprite; createRoundedRectMaskNode traces the outline corner by corner
 * through appendCubicBezier, centres it on the origin and turns it into the clipping node. A
 * setParam call adds children and removes none, so a second call stacks a new box and label on the
 * old ones.
 */
#include "RoundedBoxSprite.h"

#include "engine/base/Log.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"

namespace {

// One minus the constant that makes a cubic Bezier curve the closest to a quarter circle.
constexpr float kCornerControl = 0.447772f;
constexpr float kOutlineWidth = 2;

}  // namespace

RoundedBoxSprite* RoundedBoxSprite::create() {
    return engine::createAutoreleased<RoundedBoxSprite>();
}

void RoundedBoxSprite::setParam(engine::Size size, engine::Color3B color, float radius, int segments,
                                std::string text, engine::Color3B textColor, int fontSize) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "", static_cast<float>(fontSize));
    label->setTextColor(engine::Color4B(textColor, 255));

    engine::Sprite* box = engine::Sprite::create();
    box->setTextureRect(engine::Rect(engine::Vec2::ZERO, size));
    box->setColor(color);

    engine::ClippingNode* mask = createRoundedRectMaskNode(size, radius, segments);
    // The box hangs under the mask and is cut by it. The label hangs on the sprite itself, so the
    // mask does not clip it, and its higher order draws it above the box.
    mask->addChild(box);
    addChild(mask, 1);
    addChild(label, 2);
}

engine::ClippingNode* RoundedBoxSprite::createRoundedRectMaskNode(engine::Size size, float radius,
                                                                  int segments) {
    // Each corner needs one point at least, and a negative count would size the outline below zero.
    if (segments < 1) {
        engine::log("RoundedBoxSprite: %d segments per corner; one is used", segments);
        segments = 1;
    }
    const float w = size.width;
    const float h = size.height;
    const float r = radius;
    // With r = 10, rc is about 4.48. The radius is used as given; beyond half the shorter side the
    // corners would overlap.
    const float rc = r * kCornerControl;
    const engine::Vec2 controls[16] = {
        {0, r},     {0, rc},     {rc, 0},     {r, 0},      // bottom left
        {w - r, 0}, {w - rc, 0}, {w, rc},     {w, r},      // bottom right
        {w, h - r}, {w, h - rc}, {w - rc, h}, {w - r, h},  // top right
        {r, h},     {rc, h},     {0, h - rc}, {0, h - r},  // top left
    };
    const auto n = static_cast<unsigned>(segments);
    // Four corners of n points plus the closing point: n = 8 gives 33, the corners starting at 0,
    // 8, 16 and 24.
    std::vector<engine::Vec2> outline(4 * n + 1);
    for (unsigned corner = 0; corner < 4; ++corner) {
        const engine::Vec2* c = controls + 4 * corner;
        appendCubicBezier(static_cast<int>(corner * n), outline, c[0], c[1], c[2], c[3], n);
    }
    outline[4 * n] = controls[0];
    for (engine::Vec2& point : outline)
        point = point - engine::Vec2(w / 2, h / 2);

    engine::DrawNode* stencil = engine::DrawNode::create(kOutlineWidth);
    stencil->drawPolygon(outline, engine::Color4F::WHITE, 0, engine::Color4F(0, 0, 0, 0));
    return engine::ClippingNode::create(stencil);
}

void RoundedBoxSprite::appendCubicBezier(int start, std::vector<engine::Vec2>& points, engine::Vec2 p0,
                                         engine::Vec2 p1, engine::Vec2 p2, engine::Vec2 p3,
                                         unsigned segments) {
    if (start < 0)
        return;
    const auto first = static_cast<std::size_t>(start);
    // Grows the list when needed but never shrinks it, so points outside the written range stay.
    if (points.size() < first + segments)
        points.resize(first + segments);
    for (unsigned i = 0; i < segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        const float u = 1 - t;
        // For a bottom left corner with r = 10, t = 0.5 weighs the points 1/8, 3/8, 3/8, 1/8 and
        // gives about (2.93, 2.93), as the circle does.
        points[first + i] = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    }
}
