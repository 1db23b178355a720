// Shows its children only where its stencil is (or only where it is not, when inverted). The
// stencil is any node, placed in the clipping node's coordinates but not one of its children;
// it enters and leaves the scene with the clipping node, so actions can move it.
// Headless, the stencil's area is the shapes of a DrawNode or the content rect of other nodes.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    bool init() override;
    virtual bool initWithStencil(Node* stencil);

    Node* getStencil() const { return stencil_.get(); }
    void setStencil(Node* stencil);
    // Stencil pixels with an alpha above the threshold clip; 1 means the whole stencil rect.
    float getAlphaThreshold() const { return alphaThreshold_; }
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { inverted_ = inverted; }

    // Whether content drawn at this world point shows. With no stencil nothing is clipped.
    bool containsWorldPoint(const Vec2& worldPoint) const;
    // Whether the stencil covers this point of the clipping node's own coordinates.
    bool isInsideStencil(const Vec2& localPoint) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    // The stencil's actions and schedules stop with the clipping node's.
    void cleanup() override;

    ClippingNode() = default;
    ~ClippingNode() override;

private:
    RefPtr<Node> stencil_;
    float alphaThreshold_ = 1;
    bool inverted_ = false;
};

}  // namespace engine
