// Actions run on nodes of a running scene and stepped by the director's frames: timing through
// the loop, call-backs that stop or remove what runs them, several actions and tags on one node.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/ActionTestSupport.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using action_test::kFrame;
using action_test::TrackedNode;

namespace {

// Drives the shared director directly, frame by frame, and keeps a frame number that callbacks can
// record.
class ActionRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The director is a single shared object, so it is reset before a test as well as after
        // it, and no scene or action carries over.
        director->reset();
        scene = Scene::create();
        director->runWithScene(scene);
        // One frame passes before the test begins and is not counted, so frame 1 is the first that
        // can step a test's actions.
        director->mainLoop(kFrame);
    }
    void TearDown() override { director->reset(); }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Raised before the loop runs, so a callback reads the number of the frame it is in:
            // 0.25 s is reached in frame 15.
            ++frame;
            director->mainLoop(kFrame);
        }
    }
    // Returns a borrowed pointer; the parent, or the scene when none is given, holds the node. A
    // test that removes the node and still uses it must take its own reference.
    Node* addNode(Node* parent = nullptr) {
        Node* node = Node::create();
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    Director* director = Director::getInstance();
    Scene* scene = nullptr;
    int frame = 0;
};

}  // namespace

TEST_F(ActionRunTest, AnActionRunBetweenFramesCompletesOnTheFrameItsLengthReaches) {
    Node* node = addNode();
    node->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    // 29 frames make 0.483 s, just short of the end, and the 30th reaches 0.5 s.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_LT(node->getPositionX(), 30);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

// An action started inside a frame gets its first step in the next one. Started in frame 15, the
// 0.5 s delay takes frames 16 to 45; a step in its starting frame would have ended it on 44.
TEST_F(ActionRunTest, AnActionRunFromACallBackCountsFromTheFrameItWasRunIn) {
    Node* node = addNode();
    Node* other = addNode();
    int endedOn = 0;
    node->runAction(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] {
                                         other->runAction(
                                             Sequence::create(DelayTime::create(0.5f),
                                                              CallFunc::create([&] { endedOn = frame; })));
                                     })));
    frames(60);
    // Run at 0.25 s (frame 15), so it ends at 0.75 s (frame 45).
    EXPECT_EQ(endedOn, 45);
}

// The action under test is started first and a plain move second, so within a frame the callback
// runs before the move. The distance the move covered then tells exactly when everything was
// stopped.
TEST_F(ActionRunTest, StopAllActionsInsideACallBackStopsTheRestAtOnce) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*(Node* node, bool* later)> make;
        int siblingSteps = 0;  // steps the move on the same node made before the stop; -1: not stopped
    };
    const Case cases[] = {
        {"sequence",
         [](Node* node, bool* later) {
             return Sequence::create(CallFunc::create([node] { node->stopAllActions(); }),
                                     CallFunc::create([later] { *later = true; }));
         }},
        {"after a delay",
         [](Node* node, bool* later) {
             // The delay ends in frame 6, before the move's sixth step, so x stays at five steps,
             // 100 * 5 / 60 = 8.33. The zero-length move after the callback would add 5 and show
             // up here if it ran.
             return Sequence::create(
                 DelayTime::create(0.1f), CallFunc::create([node] { node->stopAllActions(); }),
                 MoveBy::create(0, Vec2(5, 5)), CallFunc::create([later] { *later = true; }));
         },
         5},
        {"spawn",
         [](Node* node, bool* later) {
             return Spawn::create(CallFunc::create([node] { node->stopAllActions(); }),
                                  CallFunc::create([later] { *later = true; }));
         }},
        {"repeat",
         [](Node* node, bool* later) {
             // The count is shared through a pointer because the callback outlives this function
             // and may be copied. A second call means the repeat went on after the stop.
             auto calls = std::make_shared<int>(0);
             return Repeat::create(CallFunc::create([=] {
                                       if (++*calls > 1)
                                           *later = true;
                                       node->stopAllActions();
                                   }),
                                   5);
         }},
        {"eased",
         [](Node* node, bool* later) {
             // The ease drives its sequence through a bent clock, so the stop has to reach through
             // the wrapper as well.
             return EaseInOut::create(
                 Sequence::create(CallFunc::create([node] { node->stopAllActions(); }),
                                  DelayTime::create(0.1f), CallFunc::create([later] { *later = true; })),
                 2);
         }},
        {"stopped by tag",
         [](Node* node, bool* later) {
             // The callback looks the tag up when it runs, by which time the tag below has been
             // set on the whole tree.
             auto* tree = Sequence::create(CallFunc::create([node] { node->stopActionByTag(7); }),
                                           CallFunc::create([later] { *later = true; }));
             tree->setTag(7);
             return tree;
         },
         -1},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        bool later = false;
        node->runAction(c.make(node, &later));
        // Carries no tag, so stopping by tag 7 leaves it running while stopAllActions takes it
        // down.
        auto* sibling = node->runAction(MoveBy::create(1, Vec2(100, 0)));
        // 20 frames are longer than any of the trees would take, so a later callback that was
        // going to run has had its chance.
        frames(20);
        EXPECT_FALSE(later) << c.name;
        if (c.siblingSteps < 0) {
            EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name;
            // Ends the surviving move here so that it does not run on through the cases that
            // follow.
            node->stopAction(sibling);
        } else {
            EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
            EXPECT_NEAR(node->getPositionX(), 100 * c.siblingSteps * kFrame, 1e-3) << c.name;
        }
    }
}

// The removal is the middle member of a sequence: the member after it must not run, and the node
// must be freed although its own action removed it.
TEST_F(ActionRunTest, ACallBackMayRemoveItsOwnTargetOrItsParent) {
    struct Case {
        const char* name;
        bool throughParent;
        bool withRemoveSelf;
    };
    const Case cases[] = {
        {"own target", false, false},
        {"its parent", true, false},
        {"remove-self", false, true},
    };
    for (const Case& c : cases) {
        Node* parent = addNode();
        // The node writes to this from its destructor, so it is declared first and outlives the
        // node within the case.
        bool destroyed = false;
        TrackedNode* node = TrackedNode::create(&destroyed);
        parent->addChild(node);
        bool later = false;
        FiniteTimeAction* removal =
            c.withRemoveSelf ? static_cast<FiniteTimeAction*>(RemoveSelf::create())
                             : CallFunc::create([&, node, parent] {
                                   (c.throughParent ? static_cast<Node*>(parent) : node)->removeFromParent();
                               });
        node->runAction(
            Sequence::create(DelayTime::create(0.1f), removal, CallFunc::create([&] { later = true; })));
        // A second action on the same node, so the node is freed only if cleanup lets go of this
        // one too.
        node->runAction(RotateBy::create(1, 90));
        // The 0.1 s delay ends in frame 6, where the removal happens.
        frames(6);
        EXPECT_FALSE(later) << c.name << ": removal with cleanup stops the rest";
        // Gives the frame loop time to drop the last references before the node is expected to be
        // gone.
        frames(2);
        EXPECT_TRUE(destroyed) << c.name;
        // In the "its parent" case the callback has already taken the parent out, and the pointer
        // must not be used again. The other cases remove it here so that the scene ends up empty.
        if (!c.throughParent)
            parent->removeFromParent();
    }
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Without cleanup the node leaves the tree but its unfinished move stays registered; the sequence
// that removed it has ended, which leaves one action.
TEST_F(ActionRunTest, RemoveSelfWithoutCleanupKeepsTheNodesOtherActions) {
    Node* parent = addNode();
    // Holds the node once the tree no longer does, so it can still be asked about its parent and
    // actions.
    RefPtr<Node> node = addNode(parent);
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false)));
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frames(6);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionRunTest, SeveralActionsRunAtOnceAndStopByTag) {
    Node* node = addNode();
    // Sets the tag before the action is run and passes the action on, so it fits inside the
    // runAction call.
    auto tagged = [](FiniteTimeAction* action, int tag) {
        action->setTag(tag);
        return action;
    };
    node->runAction(tagged(MoveBy::create(1, Vec2(60, 0)), 1));
    node->runAction(tagged(FadeOut::create(1), 2));
    // Shares tag 2 with the fade, so the stop by that tag has to take both.
    node->runAction(tagged(RotateBy::create(1, 60), 2));
    node->runAction(tagged(ScaleTo::create(1, 2), 3));
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    ASSERT_NE(node->getActionByTag(3), nullptr);
    node->stopActionByTag(1);
    // One action went by tag 1 and two go by tag 2, which leaves only the scaling of the four.
    node->stopAllActionsByTag(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    // The stopped actions keep what they had reached at half time: 30 of 60 units, 30 of 60
    // degrees and about half of the opacity. Only the scale goes on to its end.
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getRotation(), 30, 1e-3);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
}

TEST_F(ActionRunTest, MovesRunAtOnceOnOneNodeAddUp) {
    // A room step slides a piece sideways while it bobs: each move adds its own change.
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> first;
        std::function<FiniteTimeAction*()> second;
        Vec2 expected;
    };
    // Two passes of half a second, down 5 and up 5, so the bob lasts as long as the slide and adds
    // nothing in the end.
    const auto bob = [] {
        return Repeat::create(
            Sequence::create(MoveBy::create(0.25f, Vec2(0, -5)), MoveBy::create(0.25f, Vec2(0, 5))), 2);
    };
    // The expected point is the sum of both end changes. Even a move to a fixed point gives way:
    // going to y 20 while sinking by 5 ends at 15.
    const Case cases[] = {
        {"slide while bobbing", [] { return MoveBy::create(1, Vec2(100, 0)); }, bob, Vec2(100, 0)},
        {"slide while sinking", [] { return MoveBy::create(1, Vec2(100, 0)); },
         [] { return MoveBy::create(0.5f, Vec2(0, -5)); }, Vec2(100, -5)},
        {"move to while sinking", [] { return MoveTo::create(1, Vec2(40, 20)); },
         [] { return MoveBy::create(0.5f, Vec2(0, -5)); }, Vec2(40, 15)},
        {"jump while sliding", [] { return JumpBy::create(1, Vec2(0, 10), 30, 2); },
         [] { return MoveBy::create(1, Vec2(100, 0)); }, Vec2(100, 10)},
        {"jump to while sliding", [] { return JumpTo::create(0.5f, Vec2(0, 10), 30, 1); },
         [] { return MoveBy::create(1, Vec2(100, 0)); }, Vec2(100, 10)},
        {"curve while sliding",
         [] {
             // The third point is where the curve ends, so it adds 20 to y while the slide adds
             // 100 to x.
             return BezierBy::create(1, {Vec2(0, 50), Vec2(0, 50), Vec2(0, 20)});
         },
         [] { return MoveBy::create(1, Vec2(100, 0)); }, Vec2(100, 20)},
        {"curve to while sinking",
         [] {
             // Ends at (20, 20) by itself; the sinking move takes 5 off y.
             return BezierTo::create(1, {Vec2(20, 0), Vec2(20, 0), Vec2(20, 20)});
         },
         [] { return MoveBy::create(0.5f, Vec2(0, -5)); }, Vec2(20, 15)},
    };
    for (const Case& c : cases) {
        Node* node = addNode();
        node->runAction(c.first());
        node->runAction(c.second());
        // The longest pair lasts 60 frames; one more lets the count of running actions settle at
        // zero.
        frames(61);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-3) << c.name;
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-3) << c.name;
    }
}

// The callback lifts the node by 7 at half time. A move that wrote positions computed from its
// starting point would put y back to 0 in the next frame.
TEST_F(ActionRunTest, AMoveKeepsWhatACallBackDidToThePositionOnTheWay) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    node->runAction(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([node] { node->setPositionY(node->getPositionY() + 7); })));
    frames(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_FLOAT_EQ(node->getPositionY(), 7);
}

TEST_F(ActionRunTest, ATargetedActionKeepsDrivingATargetRemovedFromTheTree) {
    // An endless flash aimed at a light, run by its parent; the light leaves the tree mid-run.
    Node* view = addNode();
    bool destroyed = false;
    // The scene tree holds the light at first; after it is removed, the targeted action is what
    // keeps it alive.
    TrackedNode* light = TrackedNode::create(&destroyed);
    view->addChild(light);
    auto* flash = Sequence::create(FadeOut::create(0.25f), FadeIn::create(0.25f));
    view->runAction(TargetedAction::create(light, Repeat::create(flash, 4294967295u)));
    // Takes the fade out to 10 of its 15 frames, so the light leaves in the middle of a pass.
    frames(10);
    light->removeFromParent();
    frames(5);  // 15 frames: faded out fully
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(light->getOpacity(), 0);
    // Fading back in takes 15 more frames, which completes one pass of the repeat after the light
    // has left the tree.
    frames(15);
    EXPECT_EQ(light->getOpacity(), 255);
    // The repeat would not end by itself here. Removing the view cleans up its actions, and that
    // releases the light.
    view->removeFromParent();
    frames(1);
    EXPECT_TRUE(destroyed) << "dropped with the action that held it";
}

TEST_F(ActionRunTest, AnActionOnARemovedNodeWaitsUntilTheNodeIsBackInTheScene) {
    RefPtr<Node> node = addNode();
    node->removeFromParent();
    // Run while the node has no parent, so the action is registered but gets no time.
    node->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RemoveSelf::create()));
    // Longer than the 0.1 s move, so any time that leaked in would show in x.
    frames(10);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    scene->addChild(node.get());
    // The wait did not count: the move needs its full 6 frames from the return. The removal then
    // follows in that last frame and clears the actions.
    frames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Checks the headless app's own clock, since other tests rely on advancing by a length minus one
// frame and then stepping once.
TEST(ActionHarnessTiming, AdvancingByAnActionsLengthEndsItAndAFrameLessDoesNot) {
    // Each is a whole number of 1/60 s frames, for example 6 for 0.1 and 1140 for 19. Several have
    // no exact float value, so rounding must not shift the last frame.
    const float lengths[] = {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.5f, 0.8f, 1.5f, 1.7f, 2.5f, 4.5f, 6.0f, 19.0f};
    for (const float length : lengths) {
        // A new app for each length, so no time or scene is left from the one before.
        testing_support::HeadlessApp app;
        app.runScene(Scene::create());
        Node* node = Node::create();
        app.runningScene()->addChild(node);
        bool ended = false;
        node->runAction(Sequence::create(DelayTime::create(length), CallFunc::create([&] { ended = true; })));
        app.advance(length - testing_support::HeadlessApp::FRAME);
        EXPECT_FALSE(ended) << length << " s ended a frame early";
        app.step();
        EXPECT_TRUE(ended) << length << " s";
    }
}
