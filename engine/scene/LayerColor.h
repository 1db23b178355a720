// A layer filled with one colour, window-sized unless told otherwise. Its colour and opacity
// are the node's own, so fades and tints act on it like on any node.
#pragma once

#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black at the window's size.
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    LayerColor() = default;
};

}  // namespace engine
