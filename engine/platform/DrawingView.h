// The window's drawing surface as the game sees it: the frame size in pixels, the design
// resolution the game lays itself out in, and how one maps onto the other.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

enum class ResolutionPolicy {
    // The whole design area stretched to the frame.
    EXACT_FIT,
    // The frame filled, the design area cropped on one axis.
    NO_BORDER,
    // The whole design area visible, bars on one axis.
    SHOW_ALL,
    // The design height kept, the width follows the frame.
    FIXED_HEIGHT,
    // The design width kept, the height follows the frame.
    FIXED_WIDTH,
    UNKNOWN,
};

struct ContextAttributes {
    int redBits = 8;
    int greenBits = 8;
    int blueBits = 8;
    int alphaBits = 8;
    int depthBits = 24;
    int stencilBits = 8;
    int multisamplingCount = 0;
};

class DrawingView : public Ref {
public:
    // `rect` gives the frame size; `zoom` scales the window on the desktop.
    static DrawingView* create(const std::string& viewName, const Rect& rect, float zoom = 1);
    bool init(const std::string& viewName, const Rect& rect, float zoom);

    static void setContextAttributes(const ContextAttributes& attributes);
    static ContextAttributes getContextAttributes();

    const std::string& getViewName() const { return viewName_; }
    float getFrameZoomFactor() const { return zoom_; }

    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    // The part of the design area that shows in the frame, and its corner.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The frame rectangle (pixels, from the bottom left) that the design area is drawn into.
    const Rect& getViewPortRect() const { return viewPort_; }
    // A frame point (pixels, origin top left, y down) as a design point (origin bottom left).
    Vec2 convertFramePointToDesign(const Vec2& framePoint) const;

private:
    void updateDesignResolution();

    std::string viewName_;
    float zoom_ = 1;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::UNKNOWN;
    float scaleX_ = 1;
    float scaleY_ = 1;
    Rect viewPort_;
};

}  // namespace engine
