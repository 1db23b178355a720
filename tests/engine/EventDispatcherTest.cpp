/*
 * Checks how the EventDispatcher routes touches and custom events to listeners bound to nodes or
 * given a fixed priority. The fixture runs one scene; its helper listeners append a labelled line
 * for each touch phase they hear, and tests compare that list to pin both recipients and order. A
 * listener that claims a touch's beginning hears its later phases, and one that also swallows it
 * hides it from those behind. Other tests change listeners and nodes in mid-dispatch, cover
 * scenes, start fades and feed in incomplete touch sequences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        app.runScene(scene);
    }

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A listener on `node` that notes every phase it hears under `label`.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& label, bool claims = false,
                                       bool swallows = false) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The label and the claim are copied, because the listener outlives this call. Later
        // phases are noted only if this handler claimed the touch.
        listener->onTouchBegan = [this, label, claims](Touch*, Event*) {
            heard.push_back(label + " began");
            return claims;
        };
        listener->onTouchMoved = [this, label](Touch*, Event*) { heard.push_back(label + " moved"); };
        listener->onTouchEnded = [this, label](Touch*, Event*) { heard.push_back(label + " ended"); };
        listener->onTouchCancelled = [this, label](Touch*, Event*) { heard.push_back(label + " cancelled"); };
        // With no node the listener is returned unregistered, so that a test can add it with a
        // fixed priority instead.
        if (node) {
            dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        }
        return listener;
    }

    // Declared before the app and so destroyed after it: the list is still there if a listener is
    // called while the app shuts down.
    std::vector<std::string> heard;
    HeadlessApp app;
    Scene* scene = nullptr;
};

TEST_F(EventDispatcherTest, TouchesAskTheFrontMostListenerFirst) {
    Node* back = addNode(scene, "back", 0);
    Node* front = addNode(scene, "front", 0);  // same z, added later: in front
    Node* behindBack = addNode(back, "behindBack", -1);
    Node* onBack = addNode(back, "onBack", 2);
    Node* raised = addNode(scene, "raised", -5);
    // The global order outranks the local one, so this node comes first among the nodes in spite
    // of its local z of -5.
    raised->setGlobalZOrder(1);
    // The cast gives all elements of the list the same type, which the range loop needs.
    for (Node* node : {back, front, behindBack, onBack, raised, static_cast<Node*>(scene)}) {
        listen(node, node->getName().empty() ? "scene" : node->getName());
    }
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "fixed -1"), -1);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "fixed 2"), 2);
    dispatcher()->addEventListenerWithFixedPriority(listen(nullptr, "fixed 1"), 1);

    app.tap(Vec2(10, 10));
    // Nobody claims, so only the beginnings are heard.
    EXPECT_EQ(heard, (std::vector<std::string>{"fixed -1 began", "raised began", "front began",
                                               "onBack began", "back began", "behindBack began",
                                               "scene began", "fixed 1 began", "fixed 2 began"}));
}

TEST_F(EventDispatcherTest, ClaimsAndSwallowingDecideWhoHearsTheRest) {
    struct Case {
        const char* name;
        bool frontClaims, frontSwallows, backClaims;
        std::vector<std::string> expected;
    };
    // Swallowing counts only together with a claim. In the last case the front listener is set to
    // swallow but refuses the touch, so the back one is still asked and hears the rest.
    const Case cases[] = {
        {"nobody claims", false, false, false, {"front began", "back began"}},
        {"front claims and swallows", true, true, true, {"front began", "front moved", "front ended"}},
        {"front claims without swallowing: both claim",
         true,
         false,
         true,
         {"front began", "back began", "front moved", "back moved", "front ended", "back ended"}},
        {"only back claims", false, true, true, {"front began", "back began", "back moved", "back ended"}},
    };
    for (const Case& c : cases) {
        HeadlessApp fresh;
        // The fixture's pointer is moved to the new scene because the helpers below add their
        // nodes there.
        scene = Scene::create();
        fresh.runScene(scene);
        heard.clear();
        listen(addNode(scene, "back"), "back", c.backClaims);
        // Added second at the same z, so it lies in front and is asked first.
        listen(addNode(scene, "front"), "front", c.frontClaims, c.frontSwallows);
        fresh.touchDown(Vec2(1, 1));
        fresh.touchMove(Vec2(2, 2));
        fresh.touchUp(Vec2(3, 3));
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST_F(EventDispatcherTest, ARemovedListenerLosesItsClaimsAndAddedAgainHearsOnlyNewClaims) {
    Node* node = addNode(scene, "node");
    bool claims = true;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("began");
        return claims;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
    listener->onTouchCancelled = [&](Touch*, Event*) { heard.push_back("cancelled"); };
    // Holds a reference of its own, since the listener is used again after the dispatcher has let
    // go of it.
    RefPtr<EventListenerTouchOneByOne> kept(listener);
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);

    app.touchDown(Vec2(1, 1));
    // Removed while its touch is still down. The claim goes too, so the release that follows
    // reports neither an end nor a cancel.
    dispatcher()->removeEventListener(listener);
    app.touchUp(Vec2(1, 1));
    // Back again, it refuses the next touch: the end of that touch is not its to hear.
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // The handler captured this variable by reference, so its next answer changes without a new
    // listener.
    claims = false;
    app.tap(Vec2(1, 1));
    // Two beginnings and nothing else: the first touch lost its claimant and the second was
    // refused.
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "began"}));
    EXPECT_FALSE(listener->hasClaimed(0));
}

TEST_F(EventDispatcherTest, ATouchClaimedBeforeATransitionEndsAsACancelForItsClaimants) {
    struct Case {
        const char* name;
        std::function<void(HeadlessApp&)> end;
    };
    // The finger can leave in two ways, and both must look the same to the claimant.
    const Case cases[] = {
        {"released", [](HeadlessApp& app) { app.touchUp(Vec2(5, 5)); }},
        {"cancelled", [](HeadlessApp& app) { app.touchCancel(Vec2(5, 5)); }},
    };
    for (const Case& c : cases) {
        HeadlessApp fresh;
        scene = Scene::create();
        fresh.runScene(scene);
        heard.clear();
        listen(addNode(scene, "claimant"), "claimant", true);
        listen(addNode(scene, "bystander"), "bystander", false);
        fresh.touchDown(Vec2(1, 1));
        Director::getInstance()->replaceScene(TransitionFade::create(1, Scene::create()));
        // The fade enters in this frame and switches touch dispatch off while the touch is still
        // down.
        fresh.step();
        ASSERT_FALSE(dispatcher()->isTouchDispatchEnabled()) << c.name;
        fresh.touchMove(Vec2(4, 4));
        c.end(fresh);
        // The bystander was added later, so it is asked first, but it refused and hears nothing
        // more. The claimant gets a cancel even when the finger is simply lifted, so it can drop
        // its state without acting on a completed tap. The move is not reported at all.
        EXPECT_EQ(heard,
                  (std::vector<std::string>{"bystander began", "claimant began", "claimant cancelled"}))
            << c.name;
        // The touch is forgotten although dispatch was off, so the same id can start afresh later.
        EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u) << c.name;
    }
}

TEST_F(EventDispatcherTest, TheTouchCarriesItsLocations) {
    Node* node = addNode(scene, "n");
    auto* listener = listen(node, "n", true);
    std::vector<Vec2> seen;
    // Replaces the helper's handler after registration; the dispatcher uses whatever is set when
    // the event arrives.
    listener->onTouchMoved = [&](Touch* touch, Event*) {
        seen.push_back(touch->getStartLocation());
        seen.push_back(touch->getPreviousLocation());
        seen.push_back(touch->getLocation());
        seen.push_back(touch->getDelta());
    };
    app.touchDown(Vec2(10, 20), 3);
    app.touchMove(Vec2(15, 22), 3);
    // On the first move the previous location equals the start, (10, 20). The delta is (15 - 10,
    // 22 - 20) = (5, 2).
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(10, 20), Vec2(10, 20), Vec2(15, 22), Vec2(5, 2)}));
}

TEST_F(EventDispatcherTest, ListenersAndNodesChangedDuringADispatchAreSafe) {
    Node* back = addNode(scene, "back");
    Node* middle = addNode(scene, "middle");
    Node* front = addNode(scene, "front");
    auto* backListener = listen(back, "back", true);
    listen(middle, "middle", true);
    auto* frontListener = listen(front, "front", true);
    frontListener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("front began");
        dispatcher()->removeEventListener(backListener);          // not asked any more in this touch
        listen(addNode(scene, "newcomer", 9), "newcomer", true);  // joins from the next touch
        middle->removeFromParent();                               // its listener goes with it
        front->removeFromParent();                                // the node lives until this handler returns
        front->setPosition(1, 1);
        return true;
    };
    app.touchDown(Vec2(1, 1));
    app.touchUp(Vec2(1, 1));
    app.step();
    // The front listener went with its node, so it hears no end.
    EXPECT_EQ(heard, (std::vector<std::string>{"front began"}));
    heard.clear();
    app.tap(Vec2(1, 1));
    EXPECT_EQ(heard, (std::vector<std::string>{"newcomer began", "newcomer ended"}));
}

TEST_F(EventDispatcherTest, AHandlerRemovingItsOwnListenerFinishesSafely) {
    Node* node = addNode(scene, "n");
    auto* listener = listen(node, "n", true, true);
    listen(addNode(scene, "behind", -1), "behind", true);
    // The call-back removes the listener that owns it, so the dispatcher has to keep the listener
    // alive until the handler returns.
    listener->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("n began");
        dispatcher()->removeEventListener(listener);
        return true;  // claimed and swallowed, though it is gone
    };
    app.tap(Vec2(0, 0));
    // The swallowing still counts after the removal: "behind" is not asked, and no end is reported
    // to the removed listener.
    EXPECT_EQ(heard, (std::vector<std::string>{"n began"}));
    heard.clear();
    app.tap(Vec2(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"behind began", "behind ended"}));
}

TEST_F(EventDispatcherTest, ListenersRestWhileTheirNodeIsNotRunning) {
    // A node outside any scene isn't running, so its listener is registered but not asked.
    RefPtr<Node> detached(Node::create());  // kept past the frames below
    listen(detached.get(), "detached", true);
    Node* shown = addNode(scene, "shown");
    listen(shown, "shown", true);
    // At z 5 it would be asked first and would swallow the tap if it were enabled, so hearing
    // "shown" proves that it is skipped.
    auto* disabled = listen(addNode(scene, "disabled", 5), "disabled", true, true);
    disabled->setEnabled(false);
    app.tap(Vec2(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"shown began", "shown ended"}));

    // A scene pushed over this one covers it: its listeners rest until it is back on top.
    heard.clear();
    Scene* cover = Scene::create();
    listen(addNode(cover, "cover"), "cover", true);
    Director::getInstance()->pushScene(cover);
    app.step();
    app.tap(Vec2(0, 0));
    // The covered scene still has its listeners registered; they are passed over because its nodes
    // aren't running.
    EXPECT_EQ(heard, (std::vector<std::string>{"cover began", "cover ended"}));
    heard.clear();
    Director::getInstance()->popScene();
    app.step();
    app.tap(Vec2(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"shown began", "shown ended"}));

    // The detached node's listener wakes once it joins the running scene.
    heard.clear();
    scene->addChild(detached.get(), 10);
    app.tap(Vec2(0, 0));
    // No second registration was needed. Its z of 10 puts it first, and since neither listener
    // swallows, both claim the touch and both hear the end.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"detached began", "shown began", "detached ended", "shown ended"}));
}

TEST_F(EventDispatcherTest, OddTouchSequencesNeitherCrashNorReachAnyone) {
    listen(addNode(scene, "n"), "n", true);
    // Ids 4 and 5 have no touch down, so these phases have no claimant to go to and are dropped.
    app.touchMove(Vec2(1, 1), 4);  // never went down
    app.touchUp(Vec2(1, 1), 4);
    app.touchCancel(Vec2(1, 1), 5);
    EXPECT_TRUE(heard.empty());

    // A second beginning for a touch still down cancels the first.
    app.touchDown(Vec2(1, 1), 1);
    app.touchDown(Vec2(2, 2), 1);
    app.touchUp(Vec2(2, 2), 1);
    // The claimant gets a cancel for the first touch before the second one begins, so it never
    // holds two claims for one id.
    EXPECT_EQ(heard, (std::vector<std::string>{"n began", "n cancelled", "n began", "n ended"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, ATouchOnAnEmptySceneOrWithoutAnySceneIsHarmless) {
    app.tap(Vec2(5, 5));
    // From here on there is no scene at all, and the taps and the drag must still leave no touch
    // behind.
    Director::getInstance()->reset();
    app.tap(Vec2(5, 5));
    app.drag(Vec2(0, 0), Vec2(50, 50));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(EventDispatcherTest, RegistrationMistakesAreRefusedWithALogLine) {
    auto* noBegan = EventListenerTouchOneByOne::create();
    // Refused because onTouchBegan was never set, and without it the listener could not claim a
    // touch.
    dispatcher()->addEventListenerWithSceneGraphPriority(noBegan, scene);
    auto* twice = listen(scene, "twice");
    dispatcher()->addEventListenerWithFixedPriority(twice, 3);
    Node* other = addNode(scene, "other");
    dispatcher()->addEventListenerWithSceneGraphPriority(twice, other);
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, scene);
    EXPECT_EQ(EventListenerCustom::create("", [](EventCustom*) {}), nullptr);
    EXPECT_EQ(dispatcher()->addCustomEventListener("x", nullptr), nullptr);

    EXPECT_FALSE(noBegan->isRegistered());
    // Both later attempts were turned down and the first binding, to the scene, is untouched.
    EXPECT_EQ(twice->getSceneGraphPriority(), scene);
    EXPECT_TRUE(app.logged("has no call-back"));
    EXPECT_TRUE(app.logged("already registered"));
    EXPECT_TRUE(app.logged("needs a listener and a node"));
    EXPECT_TRUE(app.logged("needs an event name and a call-back"));
}

TEST_F(EventDispatcherTest, CustomEventsAreSynchronousAndReentrant) {
    std::vector<std::string> calls;
    int depth = 0;
    dispatcher()->addCustomEventListener("outer", [&](EventCustom* event) {
        // The user data is a plain pointer to a local of the sender. It stays valid here because
        // the dispatch finishes before the sender goes on.
        const Value* value = static_cast<const Value*>(event->getUserData());
        calls.push_back("outer " + value->asString());
        // Only the outermost call dispatches again. Without this check "outer" would call itself
        // without end.
        if (depth++ == 0) {
            Value inner(7);
            dispatcher()->dispatchCustomEvent("inner", &inner);
            Value again(2);
            dispatcher()->dispatchCustomEvent("outer", &again);
        }
    });
    dispatcher()->addCustomEventListener("inner", [&](EventCustom* event) {
        calls.push_back("inner " + static_cast<const Value*>(event->getUserData())->asString());
    });
    Value first(1);
    dispatcher()->dispatchCustomEvent("outer", &first);
    calls.push_back("returned");
    // Nested events run to completion inside the handler: outer 1 starts, inner 7 and outer 2
    // follow, and only then does the first dispatch return.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer 1", "inner 7", "outer 2", "returned"}));
}

TEST_F(EventDispatcherTest, CustomListenersBoundToNodesRestAndGoWithThem) {
    std::vector<std::string> calls;
    // Not in a scene yet, so its listener rests. No frame is stepped before the node gets a
    // parent, so no extra reference is held, unlike the detached node in the touch test.
    Node* node = Node::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("ping",
                                    [&](EventCustom* event) {
                                        // Yields "node?" if the event doesn't name the node that
                                        // this listener is bound to.
                                        calls.push_back(event->getCurrentTarget() == node ? "node" : "node?");
                                    }),
        node);
    auto* fixed =
        dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { calls.push_back("fixed"); });
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed"}));

    scene->addChild(node);
    calls.clear();
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"node", "fixed"}));

    calls.clear();
    node->removeFromParent();
    dispatcher()->dispatchCustomEvent("ping");
    // The node took its listener with it, while the one without a node is unaffected.
    EXPECT_EQ(calls, (std::vector<std::string>{"fixed"}));
    EXPECT_TRUE(fixed->isRegistered());

    dispatcher()->removeCustomEventListeners("ping");
    calls.clear();
    dispatcher()->dispatchCustomEvent("ping");
    // An event without listeners is ignored, whether they were removed or never existed.
    dispatcher()->dispatchCustomEvent("nobody listens");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dispatcher()->hasEventListener("ping"));
}

TEST_F(EventDispatcherTest, RemovingTheListenersOfANodeAndOptionallyItsSubtree) {
    Node* parent = addNode(scene, "parent");
    Node* child = addNode(parent, "child");
    listen(parent, "parent");
    listen(child, "child");
    // By default only the node's own listeners go; the child keeps its own. The call below with
    // true takes the subtree as well.
    dispatcher()->removeEventListenersForTarget(parent);
    app.tap(Vec2(0, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"child began"}));
    listen(parent, "parent");
    dispatcher()->removeEventListenersForTarget(parent, true);
    heard.clear();
    app.tap(Vec2(0, 0));
    EXPECT_TRUE(heard.empty());
}

TEST_F(EventDispatcherTest, ACustomListenerRemovingOthersAndItselfMidDispatch) {
    std::vector<std::string> calls;
    // Declared before the call-back is made, because it captures them by reference and reads them
    // during the dispatch, when both have been assigned.
    EventListenerCustom* second = nullptr;
    EventListenerCustom* first = nullptr;
    first = dispatcher()->addCustomEventListener("e", [&](EventCustom*) {
        calls.push_back("first");
        dispatcher()->removeEventListener(first);
        // Still uses captured variables after removing its own listener, so the call-back must
        // survive until it returns.
        dispatcher()->removeEventListener(second);
        dispatcher()->addCustomEventListener("e", [&](EventCustom*) { calls.push_back("late"); });
    });
    second = dispatcher()->addCustomEventListener("e", [&](EventCustom*) { calls.push_back("second"); });
    dispatcher()->dispatchCustomEvent("e");
    dispatcher()->dispatchCustomEvent("e");
    // In the first dispatch "second" is already removed when its turn comes, and "late" is too new
    // to be called. In the second dispatch "late" is the only one left.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

}  // namespace
