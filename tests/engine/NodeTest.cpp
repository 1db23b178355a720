/*
 * Exercises the scene graph of Node, Layer and Scene through their public calls, on a headless app
 * of 480 by 320 points. Tests of order, geometry and colour build detached nodes and read the
 * results straight back. Tests of lifecycle, actions, schedules and events run a scene first, then
 * move time on with step or advance, because those only progress for running nodes. JournalNode
 * writes its lifecycle calls into the fixture's journal, which lets a test compare a whole
 * sequence. Where set-up itself would fill the journal, the test clears it before the call it is
 * about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListenerCustom.h"
#include "engine/event/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/TestActions.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;
using testing_support::SlideAction;

namespace {

// Notes its lifecycle calls, and its destruction, in a shared journal.
class JournalNode : public Node {
public:
    // The journal is borrowed and must outlive the node, since the destructor writes to it too.
    // The result is autoreleased, so a caller that wants to keep it has to retain it or add it to
    // a parent.
    static JournalNode* create(std::vector<std::string>* journal, const std::string& label) {
        auto* node = new JournalNode();
        node->journal_ = journal;
        node->setName(label);
        node->autorelease();
        return node;
    }
    // The name can still be read here, because this body runs before the Node part is destroyed.
    ~JournalNode() override { note("destroyed"); }
    void onEnter() override {
        Node::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        note("entered");
    }
    // The way out notes first and calls the base afterwards, the mirror of the way in. A parent's
    // line therefore comes before whatever the base call sets off below it.
    void onExitTransitionDidStart() override {
        note("exiting");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Node::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Node::cleanup();
    }

private:
    void note(const std::string& what) {
        if (journal_)
            journal_->push_back(getName() + " " + what);
    }
    // Not owned. While it is null, the node notes nothing.
    std::vector<std::string>* journal_ = nullptr;
};

// Keeps the order of the nodes, so comparing the result checks sequence as well as membership, and
// a failure prints labels instead of pointers.
std::vector<std::string> namesOf(const std::vector<Node*>& nodes) {
    std::vector<std::string> names;
    for (const Node* node : nodes)
        names.push_back(node->getName());
    return names;
}

Node* named(const std::string& name) {
    Node* node = Node::create();
    node->setName(name);
    return node;
}

class NodeTest : public ::testing::Test {
protected:
    // Before the app, so it outlives the nodes the app's reset destroys.
    std::vector<std::string> journal;
    // Layers and scenes take their size from this window, so the layer test's expected boxes
    // depend on these two numbers.
    HeadlessApp app{Size(480, 320)};
};

// Draw order sorts by z and leaves equal z in arrival order: b has -1, c and e share 0, a and d
// share 1. The list from getChildren must not be reordered by that sorting.
TEST_F(NodeTest, DrawOrderIsLocalZThenArrivalAndChildrenStayInArrivalOrder) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 0);
    parent->addChild(named("d"), 1);
    parent->addChild(named("e"), 0);
    EXPECT_EQ(namesOf(parent->getChildren()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(namesOf(parent->getChildrenInDrawOrder()), (std::vector<std::string>{"b", "c", "e", "a", "d"}));

    // A new z puts the child after the siblings that already have that z.
    parent->getChildByName("c")->setLocalZOrder(1);
    EXPECT_EQ(namesOf(parent->getChildrenInDrawOrder()), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
    // Setting the same z again changes nothing.
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(namesOf(parent->getChildrenInDrawOrder()), (std::vector<std::string>{"b", "e", "a", "d", "c"}));
}

// The variable called second is added first and has the higher z. A lookup that followed draw
// order would find the other twin at z -5, so the test tells the two orders apart.
TEST_F(NodeTest, LookupByNameAndTagAnswersTheFirstChildInArrivalOrder) {
    Node* parent = Node::create();
    Node* first = named("twin");
    Node* second = named("twin");
    parent->addChild(second, 5);
    parent->addChild(first, -5);
    parent->addChild(named("tagged"), 0, 7);
    Node* alsoTagged = Node::create();
    parent->addChild(alsoTagged, 0, 7);

    EXPECT_EQ(parent->getChildByName("twin"), second);
    EXPECT_EQ(parent->getChildByTag(7)->getName(), "tagged");
    EXPECT_EQ(parent->getChildByName("missing"), nullptr);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    // Only the first match goes, which leaves the other twin to be found by the same name.
    parent->removeChildByName("twin");
    EXPECT_EQ(parent->getChildByName("twin"), first);
}

// A refused call must leave both nodes as they were, so the test checks parents and counts as well
// as the log.
TEST_F(NodeTest, BadChildrenAreRefusedWithALogLine) {
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    other->addChild(child);

    parent->addChild(nullptr);
    parent->addChild(child);
    parent->addChild(parent);
    // The chain is other, child, grandchild. Since other has no parent, the check for an existing
    // parent cannot be what refuses it below; the ancestors of grandchild have to be looked at.
    Node* grandchild = Node::create();
    child->addChild(grandchild);
    grandchild->addChild(other);  // would close a loop
    parent->removeChildByName("nobody");

    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_EQ(other->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
    EXPECT_TRUE(app.logged("null child"));
    EXPECT_TRUE(app.logged("already has a parent"));
    EXPECT_TRUE(app.logged("its own child"));
    EXPECT_TRUE(app.logged("no child named \"nobody\""));
}

TEST_F(NodeTest, RemovingAllChildrenGoesLastFirst) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    for (const char* label : {"a", "b", "c"})
        scene->addChild(JournalNode::create(&journal, label));
    // Drops the lines written while the three nodes entered the running scene.
    journal.clear();

    scene->removeAllChildren();
    // The pool still holds the nodes from their creation, so they are destroyed in this step and
    // not during the removal.
    app.step();

    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The last three entries show the destructions for the reader only; the comparison stops after
    // the ninth.
    const std::vector<std::string> expected = {"c exiting", "c exit",      "c cleanup",   "b exiting",
                                               "b exit",    "b cleanup",   "a exiting",   "a exit",
                                               "a cleanup", "a destroyed", "b destroyed", "c destroyed"};
    // The pool drains in creation order; removal order is what matters here.
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 9),
              std::vector<std::string>(expected.begin(), expected.begin() + 9));
    // Three lifecycle lines and one destruction for each of three nodes make 12.
    EXPECT_EQ(journal.size(), 12u);
}

TEST_F(NodeTest, ANodeAddedToARunningParentEntersAndFinishesEntering) {
    Scene* scene = Scene::create();
    app.runScene(scene);

    JournalNode* parent = JournalNode::create(&journal, "parent");
    // The parent is not running yet, so this alone does not make the child enter. Both enter when
    // the parent joins the scene.
    parent->addChild(JournalNode::create(&journal, "child"));
    EXPECT_FALSE(parent->isRunning());
    scene->addChild(parent);

    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());
    // The base call comes first in each override, so children report before their parent.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"child enter", "parent enter", "child entered", "parent entered"}));
}

TEST_F(NodeTest, RemovalWithCleanupStopsEverythingAndFreesTheNode) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    JournalNode* node = JournalNode::create(&journal, "n");
    scene->addChild(node);
    int scheduled = 0;
    int heard = 0;
    node->schedule([&](float) { ++scheduled; }, "tick");
    node->runAction(SlideAction::create(10));
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("ping", [&](EventCustom*) { ++heard; }), node);
    // One step fires the schedule once and also lets the pool drop its reference. From then on the
    // scene's reference keeps the node alive, which is why removal below destroys it immediately.
    app.step();
    ASSERT_EQ(scheduled, 1);
    journal.clear();

    node->removeFromParent();
    EXPECT_EQ(journal, (std::vector<std::string>{"n exiting", "n exit", "n cleanup", "n destroyed"}));
    // The schedule and the listener must be gone by now, or this step and the event after it would
    // raise the counters. The event is first sent here, so heard is expected to be 0 and not 1.
    app.step();
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(scheduled, 1);
    EXPECT_EQ(heard, 0);
}

TEST_F(NodeTest, ReparentingALiveNodeKeepsItsPositionAndItsActions) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* from = Node::create();
    Node* to = Node::create();
    // The two parents stand at different places, but a position is relative to the parent, so the
    // move must leave the piece's own coordinates alone.
    to->setPosition(50, 50);
    scene->addChild(from);
    scene->addChild(to);
    Node* piece = Node::create();
    from->addChild(piece);
    piece->setPositionY(7);
    // The reference held here lets the test read the stop counter after the slide has ended and
    // been dropped from the node.
    RefPtr<SlideAction> slide(SlideAction::create(1, 60));
    piece->runAction(slide.get());
    app.advance(0.5f);
    const float halfway = piece->getPositionX();
    EXPECT_NEAR(halfway, 30, 0.5f);

    // Removal gives up the old parent's reference, so the piece needs another owner until the new
    // parent has taken it.
    piece->retain();
    // Passing false skips the cleanup that would stop the slide.
    piece->removeFromParentAndCleanup(false);
    EXPECT_FALSE(piece->isRunning());
    app.advance(0.25f);  // not running: the action waits
    EXPECT_EQ(piece->getPositionX(), halfway);
    to->addChild(piece);
    piece->release();

    EXPECT_EQ(piece->getParent(), to);
    EXPECT_EQ(piece->getPositionY(), 7);
    EXPECT_EQ(piece->getNumberOfRunningActions(), 1u);
    // The slide lasts one second and had half of it left. The quarter second spent outside the
    // tree did not count, so this ends it exactly at 60.
    app.advance(0.5f);
    EXPECT_FLOAT_EQ(piece->getPositionX(), 60);
    EXPECT_EQ(slide->stops, 1);
}

// The box is the upright rectangle around the content after scaling and turning about the anchor,
// which itself sits at the node's position. For the scaled row, 40 × 20 becomes 80 × 10 centred on
// (100, 50), so its corner is at (60, 45). In the quarter turn the long side points down from
// (100, 50) and the short side to the right, which gives a corner at (100, 10) and a size of 20 ×
// 40.
TEST_F(NodeTest, BoundingBoxIsTheTransformedContentInParentSpace) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scaleX, scaleY, rotation;
        Rect expected;
    };
    // A 40 × 20 node at (100, 50).
    const Case cases[] = {
        {"bottom-left anchor", Vec2(0, 0), 1, 1, 0, Rect(100, 50, 40, 20)},
        {"centred anchor", Vec2(0.5f, 0.5f), 1, 1, 0, Rect(80, 40, 40, 20)},
        {"scaled about the anchor", Vec2(0.5f, 0.5f), 2, 0.5f, 0, Rect(60, 45, 80, 10)},
        {"mirrored", Vec2(0, 0), -1, 1, 0, Rect(60, 50, 40, 20)},
        {"quarter turn clockwise", Vec2(0, 0), 1, 1, 90, Rect(100, 10, 20, 40)},
        {"half turn about the centre", Vec2(0.5f, 0.5f), 1, 1, 180, Rect(80, 40, 40, 20)},
    };
    for (const Case& c : cases) {
        Node* node = Node::create();
        node->setContentSize(Size(40, 20));
        node->setPosition(100, 50);
        node->setAnchorPoint(c.anchor);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        const Rect box = node->getBoundingBox();
        // Turning goes through floating-point sines and cosines, so the corners are compared with
        // a small tolerance.
        EXPECT_NEAR(box.origin.x, c.expected.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(box.origin.y, c.expected.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.name;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.name;
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertThroughTheWholeChain) {
    Node* outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    outer->setRotation(90);
    Node* inner = Node::create();
    inner->setContentSize(Size(10, 10));
    inner->setAnchorPoint(Vec2(0.5f, 0.5f));
    inner->setPosition(10, 0);
    outer->addChild(inner);

    // Inner's anchor is at (10, 0) in outer; outer doubles and turns it a quarter clockwise.
    const Vec2 anchorInWorld = inner->convertToWorldSpaceAR(Vec2::ZERO);
    // Doubling (10, 0) gives (20, 0), the clockwise turn makes it (0, -20), and the outer position
    // moves it to (100, 80).
    EXPECT_NEAR(anchorInWorld.x, 100, 1e-3);
    EXPECT_NEAR(anchorInWorld.y, 80, 1e-3);
    // Without the AR suffix, points are measured from the bottom-left corner and not from the
    // anchor. The centre of a 10 × 10 node therefore comes back as (5, 5).
    const Vec2 back = inner->convertToNodeSpace(anchorInWorld);
    EXPECT_NEAR(back.x, 5, 1e-3);
    EXPECT_NEAR(back.y, 5, 1e-3);
    const Vec2 point(3, 7);
    const Vec2 roundTrip = inner->convertToNodeSpace(inner->convertToWorldSpace(point));
    EXPECT_NEAR(roundTrip.x, 3, 1e-3);
    EXPECT_NEAR(roundTrip.y, 7, 1e-3);
}

TEST_F(NodeTest, SkewSlantsTheEdges) {
    Node* node = Node::create();
    node->setContentSize(Size(10, 10));
    node->setSkewX(45);
    // The top edge moves right by its height.
    const Vec2 topLeft = node->convertToWorldSpace(Vec2(0, 10));
    EXPECT_NEAR(topLeft.x, 10, 1e-3);
    EXPECT_NEAR(topLeft.y, 10, 1e-3);
    // Set back first, so that the second half measures the vertical skew alone.
    node->setSkewX(0);
    node->setSkewY(45);
    const Vec2 bottomRight = node->convertToWorldSpace(Vec2(10, 0));
    EXPECT_NEAR(bottomRight.x, 10, 1e-3);
    EXPECT_NEAR(bottomRight.y, 10, 1e-3);
}

// A layer's position names its corner, although scaling still works about its centre. At (10, 20)
// the centre is (250, 180), so the halved box of 240 × 160 starts at (130, 100).
TEST_F(NodeTest, LayersAndScenesArePlacedByTheirCornerAndSizedToTheWindow) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(480, 320));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), Rect(10, 20, 480, 320));
    layer->setScale(0.5f);  // about the centre
    EXPECT_EQ(layer->getBoundingBox(), Rect(130, 100, 240, 160));
    EXPECT_EQ(Scene::create()->getBoundingBox(), Rect(0, 0, 480, 320));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyFromNodesThatPassThemOn) {
    struct Case {
        const char* name;
        bool parentCascades;
        uint8_t parentOpacity;
        uint8_t childOpacity;
        uint8_t expectedChild;
    };
    const Case cases[] = {
        {"no cascade keeps the child's own", false, 51, 200, 200},
        {"cascade multiplies", true, 51, 200, 40},
        {"cascade from a transparent parent", true, 0, 255, 0},
        {"cascade from an opaque parent", true, 255, 128, 128},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* child = Node::create();
        parent->addChild(child);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setOpacity(c.parentOpacity);
        child->setOpacity(c.childOpacity);
        // The displayed value is the product of both opacities over 255, for example 51 * 200 /
        // 255 = 40. The child's own value must stay as it was set, or turning the cascade off
        // could not bring it back.
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild) << c.name;
        EXPECT_EQ(child->getOpacity(), c.childOpacity) << c.name;
    }

    // Grandchildren follow through a cascading chain, and a later switch-off restores them.
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* bottom = Node::create();
    top->addChild(middle);
    middle->addChild(bottom);
    top->setCascadeOpacityEnabled(true);
    middle->setCascadeOpacityEnabled(true);
    top->setOpacity(102);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 102);
    // The switch governs what middle hands down, so bottom falls back to its own full opacity.
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(bottom->getDisplayedOpacity(), 255);

    // A child added later starts from what its parent passes on.
    Node* late = Node::create();
    top->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 102);

    top->setCascadeColorEnabled(true);
    top->setColor(Color3B(255, 0, 128));
    late->setColor(Color3B(100, 100, 255));
    // Colour is multiplied channel by channel: 100 * 255 / 255, 100 * 0 / 255 and 255 * 128 / 255.
    EXPECT_EQ(late->getDisplayedColor(), Color3B(100, 0, 128));
    // Middle passes nothing on by now, yet it still receives from top. Its own colour is white, so
    // it shows exactly what top passes down.
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, ActionsOfANodeThatIsNotRunningWaitUntilItEnters) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* node = Node::create();
    node->runAction(SlideAction::create(0.5f));
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0, "once");
    // Twice the length of the slide, so an action that ran outside a scene would have finished by
    // now.
    app.advance(1);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(calls, 0);

    scene->addChild(node);
    // The waiting time is not made up: the slide needs its full half second from the moment the
    // node enters.
    app.advance(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(calls, 1);
    // A finished action leaves the node's list by itself.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, APausedNodeHoldsWhatIsAddedToItLaterUntilItResumes) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // The pause comes before anything is attached, so it has to be a state of the node that later
    // additions take over.
    node->pause();
    // Added while paused, and with no action or schedule of the node from before the pause.
    node->runAction(SlideAction::create(0.5f));
    int scheduled = 0;
    node->schedule([&](float) { ++scheduled; }, "tick");
    int touched = 0;
    auto* listener = EventListenerTouchOneByOne::create();
    // Counts the touch and returns true, because the count is at least 1 after the increment.
    listener->onTouchBegan = [&](Touch*, Event*) { return ++touched > 0; };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    int heard = 0;
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        EventListenerCustom::create("ping", [&](EventCustom*) { ++heard; }), node);

    app.advance(1);
    app.tap(Vec2(10, 10));
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ping");
    // Adding an action, a schedule or a listener must not resume the node as a side effect.
    EXPECT_TRUE(node->isPaused());
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(scheduled, 0);
    EXPECT_EQ(touched, 0);
    EXPECT_EQ(heard, 0);

    node->resume();
    app.advance(0.5f);
    app.tap(Vec2(10, 10));
    Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("ping");
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // Half a second at 60 frames a second gives 30 calls, with none carried over from the paused
    // second.
    EXPECT_EQ(scheduled, 30);
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(heard, 1);
}

// The first slide is over and the schedules are cleared around the pause, so nothing attached to
// the node is left to carry the paused state. What is added afterwards must still wait.
TEST_F(NodeTest, APauseOutlastsTheEndOfTheNodesActionsAndSchedules) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(SlideAction::create(0.1f, 10));
    app.advance(0.1f);
    node->pause();
    node->unscheduleAllCallbacks();
    node->runAction(SlideAction::create(0.1f, 30));
    int calls = 0;
    node->scheduleOnce([&](float) { ++calls; }, 0, "once");
    app.advance(0.5f);
    // The first slide ended at 10. The second, towards 30, has not moved the node in five times
    // its length.
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_EQ(calls, 0);
    // Leaving and entering the scene resumes it, as for every node.
    node->removeFromParentAndCleanup(false);
    scene->addChild(node);
    app.advance(0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeTest, StoppingActionsByTagAndAll) {
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    // These references keep the actions alive once the node has let them go, so their addresses
    // and stop counters can still be checked.
    RefPtr<SlideAction> first(SlideAction::create(1));
    RefPtr<SlideAction> second(SlideAction::create(1));
    RefPtr<SlideAction> third(SlideAction::create(1));
    first->setTag(3);
    second->setTag(3);
    third->setTag(4);
    node->runAction(first.get());
    node->runAction(second.get());
    node->runAction(third.get());
    // Two actions share the tag, and the one that was run first is the one found.
    EXPECT_EQ(node->getActionByTag(3), first.get());
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    // Stops a single match, so the second action with the same tag is still there.
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(3), second.get());
    EXPECT_EQ(first->stops, 1);
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getActionByTag(3), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Only the third action, with the other tag, is left for this call to stop.
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(third->stops, 1);
    node->stopActionByTag(42);  // nothing there: no effect
}

}  // namespace
