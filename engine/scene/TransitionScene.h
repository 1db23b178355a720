// A scene that shows the way from the outgoing scene to the incoming one over a time, then
// hands the incoming scene to the director. The outgoing and incoming scenes are not children:
// the renderer draws whichever is visible, then the transition's own children on top.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    bool initWithDuration(float duration, Scene* scene);

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // Seconds since the transition entered.
    float getElapsed() const { return static_cast<float>(elapsed_); }
    bool isFinished() const { return finished_; }
    // True once another scene change (a newer transition, a replace or a pop) has taken this
    // transition's place on the stack; it then stops and never hands over.
    bool isOvertaken() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

    TransitionScene();
    ~TransitionScene() override;

protected:
    // Called every frame with the progress 0..1; the last call has 1.
    virtual void updateProgress(float progress);
    // Hands over to the incoming scene.
    void finish();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
    bool sendCleanupToOutScene_ = false;
};

}  // namespace engine
