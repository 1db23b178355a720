// Runs the game: owns the scene stack, the scheduler, the action manager and the event
// dispatcher, and performs one frame per mainLoop(dt). Scene switches requested during a frame
// or between frames take effect in the next switch point of mainLoop. The thread that makes the
// director is the engine's main thread (engine/base/MainThread.h); other threads hand it work
// through the scheduler's posted queue.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class ActionManager;
class CaptureBackend;
class DrawingView;
class EventDispatcher;
class Scene;
class Scheduler;

class Director {
public:
    using CaptureCallback = std::function<void(bool ok, const std::string& fullPath)>;

    static Director* getInstance();

    // ---- the scene stack ------------------------------------------------------------------
    // The first scene; with a running scene this is a replace.
    void runWithScene(Scene* scene);
    // The top of the stack becomes `scene`; the old one is exited, cleaned up and released.
    void replaceScene(Scene* scene);
    // The running scene is exited (not cleaned up) and stays below `scene`.
    void pushScene(Scene* scene);
    // The top is dropped and cleaned up; an empty stack ends the director.
    void popScene();
    // Makes the transition that brings `incoming` in (a fade, say); null shows it at once.
    using TransitionFactory = std::function<Scene*(Scene* incoming)>;
    // popScene, with the scene below shown through the transition that `makeTransition` wraps
    // around it; the transition takes its place on the stack until it hands over.
    void popSceneWithTransition(const TransitionFactory& makeTransition);
    void popToRootScene();
    // Keeps the lowest `level` scenes; 0 ends the director.
    void popToSceneStackLevel(int level);
    // Exits, cleans up and drops every scene at the next switch point; mainLoop then stops.
    void end();
    bool hasEnded() const { return ended_; }

    Scene* getRunningScene() const { return runningScene_.get(); }
    Scene* getNextScene() const { return nextScene_.get(); }
    std::size_t getSceneCount() const { return scenesStack_.size(); }
    // The scene stack, bottom first (the headless runner reports it).
    const std::vector<RefPtr<Scene>>& getSceneStack() const { return scenesStack_; }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }
    // True while the running scene is a transition.
    bool isInTransition() const;

    // ---- the frame ------------------------------------------------------------------------
    // One frame: work posted to the main thread, the scheduler (which steps the actions), the
    // pending scene switch, drawing, finished screen captures, then the autorelease pool.
    void mainLoop(float dt);
    // Called once per drawn frame; the desktop renderer sets it, headless runs leave it empty.
    void setFrameRenderer(std::function<void()> drawFrame);
    uint64_t getTotalFrames() const { return totalFrames_; }
    float getDeltaTime() const { return deltaTime_; }

    // Pauses the scheduler and the actions (touches and custom events go on). These four may be
    // called from another thread (a platform call-back); they only set a flag the frame reads.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // While stopped, mainLoop runs neither scheduler, actions nor drawing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    // ---- the window -----------------------------------------------------------------------
    const Size& getWinSize() const { return winSize_; }
    void setWinSize(const Size& size);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // The window size follows the view's design resolution. The director retains the view.
    void setOpenGLView(DrawingView* view);
    DrawingView* getOpenGLView() const { return view_.get(); }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- screen capture -------------------------------------------------------------------
    // Captures the window after the next drawn frame into `filename` (relative names go to the
    // writable folder) and then calls back on the main thread.
    void captureScreen(CaptureCallback callback, const std::string& filename);
    // Null restores the headless backend, which writes a PNG of the window size.
    void setCaptureBackend(std::shared_ptr<CaptureBackend> backend);

    // For tests: drops every scene (exited and cleaned up), schedules, actions, listeners,
    // posted work and captures, drains the pool, and restores the defaults.
    void reset();

protected:
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setNextScene();
    void purgeScenes();
    void runPendingCaptures();
    void scheduleActionManager();

    std::vector<RefPtr<Scene>> scenesStack_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    bool sendCleanupToScene_ = false;
    bool purgePending_ = false;
    bool ended_ = false;

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    std::atomic<bool> paused_ = false;
    std::atomic<bool> animating_ = true;
    double animationInterval_ = FRAME_LENGTH;
    uint64_t totalFrames_ = 0;
    float deltaTime_ = 0;
    std::function<void()> drawFrame_;

    Size winSize_;
    RefPtr<DrawingView> view_;

    struct PendingCapture {
        CaptureCallback callback;
        std::string fullPath;
    };
    std::vector<PendingCapture> pendingCaptures_;
    std::shared_ptr<CaptureBackend> captureBackend_;
};

}  // namespace engine
