// A short cut-scene of still pictures over the view or the item close-up: step after step a set
// of pictures fades in over a rectangle, stays, and gives way to the next, each step with its
// sound. While it runs it takes every touch; at the end it calls back its creator and removes
// itself.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/LayerColor.h"

namespace engine {
class FiniteTimeAction;
class Node;
}  // namespace engine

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
    struct StepGroups;

    std::vector<std::string> stepPictureNames(int step) const;
    // The light-grey back, which fades in with the first step and stays to the end.
    void addWhiteBack(StepGroups& groups);
    // The target's children that "images_remove" names for the step.
    void fadeOutChildrenNamedForStep(int step, StepGroups& groups);
    void addPicture(const std::string& name, StepGroups& groups);
    engine::FiniteTimeAction* stepSequence(int step, int stepCount, const StepGroups& groups);
    void startNextStep(int stepCount);
    void finishAfterLastStep(int stepCount);
    void playSound(int entry);
};
