/*
 * Turns the progress that TransitionScene feeds in into a cover opacity and a choice of which of
 * the two scenes is visible; nothing is drawn here.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>
#include <cmath>

namespace engine {

TransitionFade::TransitionFade() = default;

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    auto* transition = new TransitionFade();
    if (!transition->initWithDuration(duration, scene, color)) {
        delete transition;
        return nullptr;
    }
    transition->autorelease();
    return transition;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene))
        return false;
    color_ = color;
    return true;
}

void TransitionFade::updateProgress(float progress) {
    // Out to the colour over the first half, in from it over the second.
    const bool showingIncoming = progress >= 0.5f;
    // Progress 0.25 gives cover 0.5 and opacity 128; 0.5 gives 255, so the scenes swap while fully
    // hidden; 0.75 is back at 128.
    const float cover = showingIncoming ? (1 - progress) * 2 : progress * 2;
    fadeOpacity_ = static_cast<uint8_t>(std::lround(std::clamp(cover, 0.0f, 1.0f) * 255));
    outScene_->setVisible(!showingIncoming);
    inScene_->setVisible(showingIncoming);
}

}  // namespace engine
