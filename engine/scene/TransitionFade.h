// The outgoing scene fades out to a colour over the first half of the time, then the incoming
// scene fades in from it over the second half. A renderer covers the picture with the colour at
// getFadeOpacity() after drawing the visible scene.
#pragma once

#include "engine/scene/TransitionScene.h"

namespace engine {

class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return color_; }
    // How much of the colour covers the picture now, 0..255.
    uint8_t getFadeOpacity() const { return fadeOpacity_; }

    TransitionFade();

protected:
    void updateProgress(float progress) override;

    Color3B color_ = Color3B::BLACK;
    uint8_t fadeOpacity_ = 0;
};

}  // namespace engine
