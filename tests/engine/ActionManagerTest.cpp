/*
 * Runs slide and callback actions through a headless app's frames and checks what the action
 * manager does with them: the frame an action ends on, how often it is stopped, and who keeps
 * nodes and actions alive meanwhile. The fixture puts a fresh scene on the app before a test adds
 * its nodes. A test then starts actions on them and moves time with advance or step. Several tests
 * remove nodes or stop actions from inside a step, where the manager is still walking its own
 * records. Counters on the actions and on the node class show the outcome, so tests hold a
 * reference to an action they read after the manager has let it go.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/TestActions.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;
using testing_support::SlideAction;
using testing_support::StepCallAction;

namespace {

// Counts live instances so a test can see when a node is freed.
class CountedNode : public Node {
public:
    // Shared by the whole test program, so the fixture sets it back to zero before a test body
    // runs.
    static inline int alive = 0;
    static CountedNode* create() {
        auto* node = new CountedNode();
        // Hands the creation reference to the autorelease pool. From then on the node lives by
        // what its parent, the manager or the test holds, which is what the counts measure.
        node->autorelease();
        return node;
    }
    CountedNode() { ++alive; }
    ~CountedNode() override { --alive; }
};

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        app.runScene(scene);
        // Reset after the scene is running and before any counted node exists, so the tests can
        // compare against plain 0 and 1.
        CountedNode::alive = 0;
    }
    HeadlessApp app;
    Scene* scene = nullptr;
};

TEST_F(ActionManagerTest, AnActionEndsOnTheFrameItsTimeIsUpAndIsStoppedOnce) {
    Node* node = Node::create();
    scene->addChild(node);
    // The manager drops the action when it ends, and this reference keeps the stop counter
    // readable afterwards.
    RefPtr<SlideAction> slide(SlideAction::create(0.5f));
    node->runAction(slide.get());
    // Stops one frame short of the end, so the next single step pins the exact frame on which the
    // action finishes.
    app.advance(0.5f - HeadlessApp::FRAME);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    app.step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(slide->stops, 1);

    // Zero length: done in the first frame after it starts.
    RefPtr<SlideAction> instant(SlideAction::create(0, 40));
    // The node stands at 100 from the first slide. Ending at 40 and not 140 shows that a slide
    // sets x instead of adding to it.
    node->runAction(instant.get());
    app.step();
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A refused action must leave no trace: the other node gets no entry, and the slide keeps running
// on the node that had it first.
TEST_F(ActionManagerTest, BadActionsAreRefusedWithALogLine) {
    Node* node = Node::create();
    Node* other = Node::create();
    scene->addChild(node);
    scene->addChild(other);
    RefPtr<SlideAction> slide(SlideAction::create(1));
    node->runAction(slide.get());
    other->runAction(slide.get());  // already running on node
    EXPECT_EQ(node->runAction(nullptr), nullptr);
    // Goes straight to the manager, because runAction supplies its own node as the target and
    // could not pass a null one.
    Director::getInstance()->getActionManager()->addAction(SlideAction::create(1), nullptr);

    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(app.logged("already running"));
    EXPECT_TRUE(app.logged("null action"));
    EXPECT_TRUE(app.logged("needs both an action and a target"));
}

// Once the node has left its parent, nothing in the scene holds it. The manager's own hold has to
// carry it through the rest of the step.
TEST_F(ActionManagerTest, ANodeRemovedByItsOwnActionLivesUntilTheStepReturns) {
    CountedNode* node = CountedNode::create();
    scene->addChild(node);
    bool aliveDuringStep = false;
    auto* remover = StepCallAction::create([&](Node* target) {
        target->removeFromParent();  // cleanup stops this very action
        aliveDuringStep = CountedNode::alive == 1 && target->getParent() == nullptr;
        target->setPositionX(5);  // still safe to touch
        // False means not done, so the single stop counted below comes from the removal and not
        // from the action finishing.
        return false;
    });
    RefPtr<StepCallAction> keepRemover(remover);  // read after the manager lets it go
    node->runAction(remover);
    app.step();
    EXPECT_TRUE(aliveDuringStep);
    EXPECT_EQ(remover->steps, 1);
    EXPECT_EQ(remover->stops, 1);
    // The hold is gone as soon as the step has returned, with no further frame needed.
    EXPECT_EQ(CountedNode::alive, 0);
}

// Removing the parent cleans up the child too, which drops both of the child's actions while the
// first is still being stepped.
TEST_F(ActionManagerTest, RemovingTheParentOfTheTargetInsideAStepIsSafe) {
    Node* parent = Node::create();
    scene->addChild(parent);
    CountedNode* child = CountedNode::create();
    parent->addChild(child);
    RefPtr<SlideAction> sibling(SlideAction::create(1));
    child->runAction(StepCallAction::create([](Node* target) {
        target->getParent()->removeFromParent();
        // Reports done although the removal has already stopped the action, so the manager meets
        // both endings in one step.
        return true;
    }));
    child->runAction(sibling.get());
    app.step();
    // A second frame would reach any entry left behind for the freed child.
    app.step();
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(sibling->stops, 1);
}

TEST_F(ActionManagerTest, ActionsStartedOrStoppedInsideAStepTakeEffectCleanly) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    RefPtr<SlideAction> victim(SlideAction::create(10));
    SlideAction* started = nullptr;
    // Counts calls of a's callback. It matches the app's frames until the callback ends itself on
    // its second call.
    int frame = 0;
    a->runAction(StepCallAction::create([&](Node*) {
        ++frame;
        if (frame == 1) {
            b->stopAction(victim.get());
            // Two frames long over a distance of 10, so one step leaves b at 5 and two leave it at
            // 10.
            started = SlideAction::create(HeadlessApp::FRAME * 2, 10);
            b->runAction(started);
            // Adds to the list of the very node being stepped. With the callback itself that makes
            // two actions on a; after frame 2 the callback is done and one is left.
            a->runAction(SlideAction::create(1));
        }
        return frame == 2;
    }));
    b->runAction(victim.get());  // b comes after a, so a's first step stops it before it moves
    app.step();
    EXPECT_EQ(victim->stops, 1);
    ASSERT_NE(started, nullptr);
    // Started during the frame: first stepped in the next one.
    EXPECT_EQ(b->getPositionX(), 0);
    EXPECT_EQ(a->getNumberOfRunningActions(), 2u);
    app.step();
    EXPECT_FLOAT_EQ(b->getPositionX(), 5);
    app.step();
    EXPECT_FLOAT_EQ(b->getPositionX(), 10);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
}

// Stopping the action that is being stepped is put off until its step returns, so its callback
// never sees itself stopped halfway.
TEST_F(ActionManagerTest, AnActionStoppingAllActionsOfItsTargetIsStoppedAfterItsStep) {
    Node* node = Node::create();
    scene->addChild(node);
    RefPtr<SlideAction> other(SlideAction::create(5));
    StepCallAction* self = nullptr;
    // Starts at -1 so that a callback that never ran cannot pass for one that saw zero stops.
    int stopsSeenInStep = -1;
    // The callback needs the pointer that create is about to return, so it captures the variable
    // by reference and reads it when stepped.
    self = StepCallAction::create([&](Node* target) {
        target->stopAllActions();
        stopsSeenInStep = self->stops;
        return false;
    });
    RefPtr<StepCallAction> keepSelf(self);
    node->runAction(self);
    node->runAction(other.get());
    app.step();
    EXPECT_EQ(stopsSeenInStep, 0);
    EXPECT_EQ(self->stops, 1);
    EXPECT_EQ(other->stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, ActionsOfACoveredOrDetachedNodePauseAndDropAtCleanup) {
    CountedNode* node = CountedNode::create();
    scene->addChild(node);
    RefPtr<SlideAction> slide(SlideAction::create(1));
    node->runAction(slide.get());
    app.advance(0.25f);
    // Keeps the node valid for the checks after cleanup, when neither a parent nor the manager
    // holds it.
    node->retain();
    // False skips the cleanup, so the action stays registered but gets no time while the node is
    // out of the scene.
    node->removeFromParentAndCleanup(false);
    app.advance(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // A quarter of the 100 units. Had the detached second counted, the slide would have ended at
    // 100.
    EXPECT_NEAR(node->getPositionX(), 25, 0.5f);

    // Cleanup drops the actions, and with them the manager's hold on the node.
    node->cleanup();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(slide->stops, 1);
    node->release();
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(ActionManagerTest, RemoveAllActionsStopsEveryNodesActions) {
    std::vector<RefPtr<SlideAction>> slides;
    for (int i = 0; i < 3; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        slides.push_back(SlideAction::create(1));
        node->runAction(slides.back().get());
    }
    Director::getInstance()->getActionManager()->removeAllActions();
    for (const auto& slide : slides)
        EXPECT_EQ(slide->stops, 1);
    // A frame after the removal shows that no slide is still stepped: all nodes stay at 0.
    app.step();
    for (Node* node : scene->getChildren())
        EXPECT_EQ(node->getPositionX(), 0);
}

}  // namespace
