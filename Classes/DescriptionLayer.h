// The how-to-play overlay: tap, double tap and the hints, in three rows of picture and text. It
// fades in, closes on the next touch anywhere and then tells its creator.
#pragma once

#include <functional>

#include "engine/scene/LayerColor.h"

class DescriptionLayer : public engine::LayerColor {
public:
    using Callback = std::function<void(engine::Ref*)>;
    static constexpr float kDefaultOpacity = 150;
    static constexpr float kFadeIn = 1.0f;
    static constexpr float kFadeOut = 0.7f;

    static DescriptionLayer* create();
    static DescriptionLayer* create(Callback callback, float opacity);
    ~DescriptionLayer() override;

    bool init() override;
    virtual bool init(Callback callback, float opacity);

    void createMain();
    void addTouchListener();

private:
    bool closable = false;
    float targetOpacity = 0;
    Callback callback;
};
