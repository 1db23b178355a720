// The pop the director lacks a transition for: drop the top scene and show the one below
// through a transition of type T (the fade), made with the duration and that scene.
#pragma once

#include "engine/base/Assert.h"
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
            log("%s function:%s line:%d", __FILE__, "popSceneWithTransition", __LINE__);
            ENGINE_ASSERT(false, "running scene should not null");
            // Nothing is shown yet, so nothing may be popped.
            return;
        }
        director->popSceneWithTransition(
            [duration](Scene* incoming) -> Scene* { return T::create(duration, incoming); });
    }
};

}  // namespace engine
