// Drives actions the way the action manager does (start on a node, one step per 1/60 s frame,
// stop once done) without a director, and a node that says when it is destroyed.
#pragma once

#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/base/FrameTime.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace action_test {

constexpr float kFrame = engine::FRAME_LENGTH;

struct Runner {
    Runner(engine::FiniteTimeAction* started, engine::Node* target) : action(started) {
        if (action)
            action->startWithTarget(target);
    }
    ~Runner() { stop(); }

    void frames(int count) {
        for (int i = 0; i < count && action && !finished && !stopped; ++i) {
            action->step(kFrame);
            if (!stopped && action->isDone()) {
                finished = true;
                stop();
            }
        }
    }
    void stop() {
        if (action && !stopped)
            action->stop();
        stopped = true;
    }

    engine::RefPtr<engine::FiniteTimeAction> action;
    bool finished = false;
    bool stopped = false;
};

class TrackedNode : public engine::Node {
public:
    static TrackedNode* create(bool* destroyed) {
        auto* node = engine::createAutoreleased<TrackedNode>();
        if (node)
            node->destroyed_ = destroyed;
        return node;
    }
    ~TrackedNode() override {
        if (destroyed_)
            *destroyed_ = true;
    }

private:
    bool* destroyed_ = nullptr;
};

class ActionTest : public ::testing::Test {
protected:
    void TearDown() override {
        node = nullptr;
        engine::AutoreleasePool::getInstance().clear();
    }

    engine::RefPtr<engine::Node> node = engine::Node::create();
};

}  // namespace action_test
