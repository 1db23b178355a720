// A short cut-scene of still pictures over the view or the item close-up: step after step a set
// of pictures fades in over a rectangle, stays, and gives way to the next, each step with its
// sound. While it runs it takes every touch; at the end it calls back its creator and removes
// itself.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class Node;
}

class AnimateLayer : public engine::LayerColor {
public:
    // Called once, with the layer, when the last step ends.
    using FinishCallback = std::function<void(engine::Ref*)>;

    // `record` is an entry of "animation.plist"; `rect`'s origin is the centre of the pictures,
    // its width theirs and its size the back's. `node` is the target whose children the record
    // may fade out; it is not retained.
    static AnimateLayer* create(engine::ValueMap record, engine::Rect rect, engine::Node* node,
                                FinishCallback finished);

    using engine::LayerColor::init;
    virtual bool init(engine::ValueMap record, engine::Rect rect, engine::Node* node,
                      FinishCallback finished);
    virtual float getDuration() const;
    virtual void setDuration(float duration);
    virtual engine::Node* getNode() const;
    virtual void setNode(engine::Node* node);

    ~AnimateLayer() override;

    // Takes and swallows every touch.
    void addEventListner();
    // Builds and starts the step `stepIndex`.
    void showAnimateImage();

protected:
    float duration = 0;
    engine::Node* node = nullptr;
    FinishCallback finishCallback;
    engine::ValueVector images;
    engine::ValueVector imagesRemove;
    engine::ValueMap imagesWithFlag;
    engine::ValueVector ses;
    bool fullScreen = false;
    bool whiteBack = false;
    engine::Rect rect;
    int stepIndex = 0;

private:
    void playSound(int entry);
};
