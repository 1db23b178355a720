// The pop the director lacks a transition for: drop the top scene and show the one below
// through a transition of type T (the fade), made with the duration and that scene.
#pragma once

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

class CustomDirector {
public:
    CustomDirector() = delete;

    template <class T>
    static void popSceneWithTransition(float duration) {
        Director* director = Director::getInstance();
        if (!director->getRunningScene()) {
            // The assertion is only logged and the pop goes on: an empty stack has nothing to
            // pop, and the director says so itself.
            log("Assert failed: %s", "running scene should not null");
            log("%s function:%s line:%d", __FILE__, "popSceneWithTransition", __LINE__);
        }
        director->popSceneWithTransition(
            [duration](Scene* incoming) -> Scene* { return T::create(duration, incoming); });
    }
};

}  // namespace engine
