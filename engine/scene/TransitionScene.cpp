#include "engine/scene/TransitionScene.h"

#include <algorithm>

#include "engine/base/FrameTime.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr const char* kStepKey = "__transition_step";
}  // namespace

TransitionScene::TransitionScene() = default;
TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene) {
        log("TransitionScene: no incoming scene");
        return false;
    }
    Director* director = Director::getInstance();
    if (scene == director->getRunningScene()) {
        log("TransitionScene: the incoming scene is the one running");
        return false;
    }
    if (!Scene::init())
        return false;
    duration_ = std::max(0.0f, duration);
    inScene_ = scene;
    outScene_ = director->getRunningScene();
    if (!outScene_)
        outScene_ = Scene::create();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director* director = Director::getInstance();
    // How this transition was put on the stack decides whether the scene it leaves is cleaned up.
    sendCleanupToOutScene_ = director->isSendCleanupToScene();
    eventDispatcher_->setTouchDispatchEnabled(false);
    elapsed_ = 0;
    finished_ = false;
    outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    updateProgress(0);
    schedule(
        [this](float dt) {
            if (isOvertaken()) {
                unschedule(kStepKey);
                return;
            }
            elapsed_ += dt;
            // A hair short of the end counts as the end.
            const bool ended = elapsed_ + TIME_TOLERANCE >= duration_;
            updateProgress(ended ? 1.0f : static_cast<float>(elapsed_ / duration_));
            if (ended)
                finish();
        },
        kStepKey);
}

void TransitionScene::updateProgress(float) {}

bool TransitionScene::isOvertaken() const {
    const auto& stack = Director::getInstance()->getSceneStack();
    return stack.empty() || stack.back() != this;
}

void TransitionScene::finish() {
    // A newer scene change took this one's place: the newer one decides what runs.
    if (finished_ || isOvertaken())
        return;
    finished_ = true;
    unschedule(kStepKey);
    inScene_->setVisible(true);
    outScene_->setVisible(true);
    // The switch happens at the director's next switch point, later in this same frame.
    Director::getInstance()->replaceScene(inScene_.get());
}

void TransitionScene::onExit() {
    Scene::onExit();
    eventDispatcher_->setTouchDispatchEnabled(true);
    if (outScene_->isRunning())
        outScene_->onExit();
    if (finished_) {
        inScene_->onEnterTransitionDidFinish();
    } else if (inScene_->isRunning()) {
        // Replaced before it was over: the incoming scene never takes over.
        inScene_->onExitTransitionDidStart();
        inScene_->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (sendCleanupToOutScene_)
        outScene_->cleanup();
    if (!finished_)
        inScene_->cleanup();
}

}  // namespace engine
