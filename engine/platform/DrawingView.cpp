/*
 * Maps the design area the game uses onto the frame's pixels. Frame size, design size and policy
 * are the inputs; updateDesignResolution derives the scales and the viewport from them, and the
 * two size setters call it after each accepted change. The visible area and the point conversion
 * read those results. Sizes that are not positive are refused, which keeps the divisions away from
 * zero.
 */
#include "engine/platform/DrawingView.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
ContextAttributes& contextAttributes() {
    static ContextAttributes attributes;
    return attributes;
}
}  // namespace

DrawingView* DrawingView::create(const std::string& viewName, const Rect& rect, float zoom) {
    return createAutoreleased<DrawingView>(viewName, rect, zoom);
}

bool DrawingView::init(const std::string& viewName, const Rect& rect, float zoom) {
    if (rect.size.width <= 0 || rect.size.height <= 0) {
        log("DrawingView: the view \"%s\" needs a positive size", viewName.c_str());
        return false;
    }
    viewName_ = viewName;
    zoom_ = zoom > 0 ? zoom : 1;
    frameSize_ = rect.size;
    // Until a policy is set, one design point is one frame pixel.
    designSize_ = rect.size;
    viewPort_ = Rect(Vec2::ZERO, frameSize_);
    return true;
}

void DrawingView::setContextAttributes(const ContextAttributes& attributes) {
    contextAttributes() = attributes;
}

ContextAttributes DrawingView::getContextAttributes() {
    return contextAttributes();
}

void DrawingView::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("DrawingView: frame size %gx%g ignored", width, height);
        return;
    }
    frameSize_ = Size(width, height);
    updateDesignResolution();
}

void DrawingView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0 || policy == ResolutionPolicy::UNKNOWN) {
        log("DrawingView: design resolution %gx%g ignored", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    // Comes before the director is told, because the fixed policies change designSize_ here.
    updateDesignResolution();
    // The game lays itself out in the design size: the director's window follows its view.
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == this)
        director->setWinSize(designSize_);
}

void DrawingView::updateDesignResolution() {
    if (policy_ == ResolutionPolicy::UNKNOWN) {
        scaleX_ = scaleY_ = 1;
        viewPort_ = Rect(Vec2::ZERO, frameSize_);
        return;
    }
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NO_BORDER:
            // The larger scale fills the frame: 960x640 in 1920x1080 gives 2 and 1.6875, so 2 is
            // taken and the height overflows to 1280 pixels.
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::SHOW_ALL:
            // The smaller scale, 1.6875 for the same sizes, fills 1620 of the 1920 pixels of
            // width.
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            scaleX_ = scaleY_;
            // The width is recomputed so that no bars remain: 1920 / 1.6875 is about 1138 points.
            designSize_.width = frameSize_.width / scaleX_;
            break;
        case ResolutionPolicy::FIXED_WIDTH:
            scaleY_ = scaleX_;
            designSize_.height = frameSize_.height / scaleY_;
            break;
        case ResolutionPolicy::EXACT_FIT:
        case ResolutionPolicy::UNKNOWN:
            break;
    }
    const float viewPortWidth = designSize_.width * scaleX_;
    const float viewPortHeight = designSize_.height * scaleY_;
    // Centred, so bars are equal on both sides and a cropped axis gets a negative origin: (1080 -
    // 1280) / 2 = -100.
    viewPort_ = Rect((frameSize_.width - viewPortWidth) / 2, (frameSize_.height - viewPortHeight) / 2,
                     viewPortWidth, viewPortHeight);
}

Size DrawingView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

Vec2 DrawingView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NO_BORDER) {
        const Size visible = getVisibleSize();
        // A 960x640 design of which 960x540 shows starts at (0, 50).
        return Vec2((designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2);
    }
    return Vec2::ZERO;
}

Vec2 DrawingView::convertFramePointToDesign(const Vec2& framePoint) const {
    // Flipped to count from the bottom, as the viewport does. With a frame height of 1080, scale 2
    // and viewport origin y -100, the frame's top edge gives (1080 + 100) / 2 = 590.
    const float fromBottom = frameSize_.height - framePoint.y;
    return Vec2((framePoint.x - viewPort_.origin.x) / scaleX_, (fromBottom - viewPort_.origin.y) / scaleY_);
}

}  // namespace engine
