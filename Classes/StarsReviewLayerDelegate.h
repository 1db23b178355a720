// Told when the star-rating prompt has closed.
#pragma once

class StarsReviewLayerDelegate {
public:
    virtual ~StarsReviewLayerDelegate() = default;
    virtual void didClosedStarsReviewLayer() {}
};
