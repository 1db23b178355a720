/*
 * Collects scene changes as requests and carries them out at one point of the frame. The stack
 * methods change scenesStack_ at once but only note what to show in nextScene_, or set
 * purgePending_. mainLoop runs posted work and the scheduler first and switches or purges after
 * that, so the running scene is not exited in the middle of its own update. Drawing, captures and
 * the pool drain follow. When several requests come before one switch, only the last nextScene_ is
 * entered.
 */
#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/DrawingView.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/CaptureBackend.h"
#include "engine/scene/HeadlessCaptureBackend.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionScene.h"

namespace engine {

namespace {
constexpr Size kDefaultWinSize{960, 640};
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach its services.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      winSize_(kDefaultWinSize),
      captureBackend_(std::make_shared<HeadlessCaptureBackend>()) {
    markMainThread();
    scheduleActionManager();
}

Director::~Director() = default;

void Director::scheduleActionManager() {
    // The update holds a raw pointer to the manager, which is also the scheduled target. reset()
    // unschedules everything, so it has to call this again or actions would stand still.
    ActionManager* manager = actionManager_.get();
    scheduler_->scheduleUpdate(manager, Scheduler::PRIORITY_SYSTEM,
                               [manager](float dt) { manager->update(dt); });
}

// ---- the scene stack -----------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene ignored");
        return;
    }
    if (runningScene_ || !scenesStack_.empty()) {
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene ignored");
        return;
    }
    if (scenesStack_.empty()) {
        pushScene(scene);
        return;
    }
    sendCleanupToScene_ = true;
    // The old scene loses its place on the stack here, but if it is the running one, runningScene_
    // keeps it alive until setNextScene has exited it.
    scenesStack_.back() = scene;
    nextScene_ = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene ignored");
        return;
    }
    // The covered scene stays on the stack to be shown again, so it must not be cleaned up. The
    // flag is shared by all requests made before the switch, and the last one decides.
    sendCleanupToScene_ = false;
    scenesStack_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (scenesStack_.empty()) {
        log("Director::popScene: the scene stack is empty");
        return;
    }
    scenesStack_.pop_back();
    if (scenesStack_.empty()) {
        // The last scene is off the stack but still held by runningScene_; purgeScenes exits and
        // cleans it up at the switch point.
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenesStack_.back();
}

void Director::popSceneWithTransition(const TransitionFactory& makeTransition) {
    if (scenesStack_.empty()) {
        log("Director::popSceneWithTransition: the scene stack is empty");
        return;
    }
    scenesStack_.pop_back();
    if (scenesStack_.empty()) {
        end();
        return;
    }
    // The transition overwrites the stack's reference to the incoming scene, so from here on the
    // transition has to keep that scene alive. Without a factory, or with a null result, the scene
    // itself stays on the stack and is shown directly.
    if (Scene* transition = makeTransition ? makeTransition(scenesStack_.back().get()) : nullptr)
        scenesStack_.back() = transition;
    sendCleanupToScene_ = true;
    nextScene_ = scenesStack_.back();
}

void Director::popToRootScene() {
    popToSceneStackLevel(1);
}

void Director::popToSceneStackLevel(int level) {
    if (level <= 0) {
        end();
        return;
    }
    const auto keep = static_cast<std::size_t>(level);
    if (scenesStack_.size() <= keep)
        return;
    // The scenes between the kept ones and the top were covered: exited already, not cleaned up.
    while (scenesStack_.size() > keep + 1) {
        // With 5 scenes and level 2, this removes index 3 and then index 2. The top is left to
        // popScene, which drops it and shows index 1.
        const auto coveredAt = scenesStack_.end() - 2;
        // The local reference keeps the scene alive past the erase, for the calls below.
        RefPtr<Scene> covered = *coveredAt;
        scenesStack_.erase(coveredAt);
        // A push earlier in the same frame can leave the running scene below the top, not yet
        // exited. setNextScene does that later.
        if (covered == runningScene_)
            continue;
        if (covered->isRunning())
            covered->onExit();
        covered->cleanup();
    }
    popScene();
}

void Director::end() {
    purgePending_ = true;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
}

void Director::setNextScene() {
    // Emptied before any scene is called, so a switch requested from an exit or enter call is kept
    // for the next frame.
    RefPtr<Scene> next = std::move(nextScene_);
    nextScene_ = nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionScene*>(next.get()) != nullptr;
    // Holds the old scene through its exit calls, after runningScene_ has moved on.
    RefPtr<Scene> previous = runningScene_;
    // Switched before the exits: a finished transition's exit is where its incoming scene hears
    // that its entry is over, and that scene is the running one by then.
    runningScene_ = next;
    // A transition exits the scene it leaves itself, once it is over.
    if (previous && !nextIsTransition && previous != next) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (sendCleanupToScene_)
            previous->cleanup();
    }
    // A scene that a transition already brought in is running; every other one enters here.
    if (runningScene_ && !runningScene_->isRunning()) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::purgeScenes() {
    purgePending_ = false;
    nextScene_ = nullptr;
    RefPtr<Scene> leaving = std::move(runningScene_);
    runningScene_ = nullptr;
    if (leaving) {
        if (leaving->isRunning()) {
            leaving->onExitTransitionDidStart();
            leaving->onExit();
        }
        leaving->cleanup();
    }
    // Covered scenes were exited when they were covered.
    std::vector<RefPtr<Scene>> stack;
    // Taken off the member first, so code called during the teardown sees an empty stack.
    stack.swap(scenesStack_);
    for (auto& scene : stack) {
        // The running scene can be on the stack as well, and was already exited and cleaned up
        // above.
        if (scene == leaving)
            continue;
        if (scene->isRunning())
            scene->onExit();
        scene->cleanup();
    }
    stack.clear();
    ended_ = true;
}

// ---- the frame -----------------------------------------------------------------------------

void Director::mainLoop(float dt) {
    if (ended_)
        return;
    // A clock that stepped back (or a broken one) must not run time backwards.
    if (!(dt >= 0))
        dt = 0;
    // The negated test above also catches NaN, for which dt >= 0 is false; a plain dt < 0 would
    // let it through.
    deltaTime_ = dt;
    // Posted work runs even while paused or with animation stopped; only the scheduler and drawing
    // depend on those flags.
    scheduler_->runFunctionsPostedToMainThread();
    if (animating_ && !paused_)
        scheduler_->update(dt);
    // Ending wins over a pending switch, and purgeScenes drops nextScene_ too.
    if (purgePending_) {
        purgeScenes();
    } else if (nextScene_) {
        setNextScene();
    }
    if (animating_) {
        if (drawFrame_)
            drawFrame_();
        ++totalFrames_;
        runPendingCaptures();
    }
    // Drained last, so objects autoreleased during the frame stay usable through the switch,
    // drawing and captures. It also runs while animation is stopped.
    AutoreleasePool::getInstance().clear();
}

void Director::setFrameRenderer(std::function<void()> drawFrame) {
    drawFrame_ = std::move(drawFrame);
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0) {
        log("Director::setAnimationInterval: %g ignored", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// ---- the window ----------------------------------------------------------------------------

void Director::setWinSize(const Size& size) {
    if (size.width <= 0 || size.height <= 0) {
        log("Director::setWinSize: %gx%g ignored", size.width, size.height);
        return;
    }
    winSize_ = size;
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : winSize_;
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2::ZERO;
}

void Director::setOpenGLView(DrawingView* view) {
    view_ = view;
    // Setting a null view leaves the last window size in place.
    if (view_)
        winSize_ = view_->getDesignResolutionSize();
}

// ---- screen capture ------------------------------------------------------------------------

void Director::captureScreen(CaptureCallback callback, const std::string& filename) {
    if (filename.empty()) {
        log("Director::captureScreen: no file name");
        if (callback)
            scheduler_->performFunctionInMainThread([callback] { callback(false, ""); });
        return;
    }
    std::string fullPath = filename;
    // "shot.png" goes to the writable folder, while "/tmp/shot.png" is used as it stands. No slash
    // is added in between, so the folder's path has to end in one.
    if (filename.front() != '/')
        fullPath = FileUtils::getInstance()->getWritablePath() + filename;
    pendingCaptures_.push_back({std::move(callback), std::move(fullPath)});
}

void Director::setCaptureBackend(std::shared_ptr<CaptureBackend> backend) {
    captureBackend_ = backend ? std::move(backend) : std::make_shared<HeadlessCaptureBackend>();
}

void Director::runPendingCaptures() {
    std::vector<PendingCapture> captures;
    // Swapped out first, so a callback may ask for another capture: it joins the emptied list and
    // waits for the next drawn frame, without changing the list being walked.
    captures.swap(pendingCaptures_);
    for (auto& capture : captures) {
        const bool ok = captureBackend_->capture(winSize_, capture.fullPath);
        if (!ok)
            log("Director::captureScreen: could not write \"%s\"", capture.fullPath.c_str());
        if (capture.callback)
            capture.callback(ok, capture.fullPath);
    }
}

// ---- tests ---------------------------------------------------------------------------------

void Director::reset() {
    purgeScenes();
    // purgeScenes has just set this flag; left standing, it would make mainLoop return at once.
    ended_ = false;
    sendCleanupToScene_ = false;
    scheduler_->unscheduleAll();
    scheduler_->removeAllFunctionsToBePerformedInMainThread();
    actionManager_->removeAllActions();
    eventDispatcher_->removeAllEventListeners();
    eventDispatcher_->clearTouches();
    eventDispatcher_->setTouchDispatchEnabled(true);
    pendingCaptures_.clear();
    AutoreleasePool::getInstance().clear();
    // Releasing the pool may have stopped more nodes.
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduleActionManager();
    paused_ = false;
    animating_ = true;
    animationInterval_ = FRAME_LENGTH;
    totalFrames_ = 0;
    deltaTime_ = 0;
    drawFrame_ = nullptr;
    view_ = nullptr;
    winSize_ = kDefaultWinSize;
    captureBackend_ = std::make_shared<HeadlessCaptureBackend>();
}

}  // namespace engine
