// What each kind of action does to its node on the way and at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "tests/engine/ActionTestSupport.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using action_test::ActionTest;
using action_test::Runner;

namespace {

// One row of a table test. prepare may be empty and then the node keeps its defaults; make builds
// the action only when the row runs; frames counts steps of 1/60 s; check gets the row's name for
// its failure messages.
struct KindCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<FiniteTimeAction*()> make;
    int frames;
    std::function<void(const Node*, const char*)> check;
};

// Each row gets a new node, so rows do not affect each other. prepare has to come before the
// Runner, because actions such as FadeOut or MoveBy take their start value from the node. A null
// action ends the whole table, since ASSERT returns from this function, and the rows after it are
// not run.
void runCases(const KindCase* begin, const KindCase* end) {
    for (const KindCase* c = begin; c != end; ++c) {
        RefPtr<Node> node = Node::create();
        if (c->prepare)
            c->prepare(node.get());
        Runner runner(c->make(), node.get());
        ASSERT_TRUE(runner.action) << c->name;
        runner.frames(c->frames);
        c->check(node.get(), c->name);
    }
    AutoreleasePool::getInstance().clear();
}

}  // namespace

TEST_F(ActionTest, FadesAndTintsStartFromTheCurrentValue) {
    const auto opacity = [](uint8_t value) { return [value](Node* node) { node->setOpacity(value); }; };
    const auto expectOpacity = [](int expected) {
        return [expected](const Node* node, const char* name) {
            EXPECT_EQ(node->getOpacity(), expected) << name;
        };
    };
    const auto expectColor = [](Color3B expected) {
        return [expected](const Node* node, const char* name) {
            // The channels are cast to int because a stream would print a small unsigned integer
            // as a character.
            EXPECT_EQ(node->getColor(), expected)
                << name << " got " << int(node->getColor().r) << "," << int(node->getColor().g) << ","
                << int(node->getColor().b);
        };
    };
    // Values run linearly from the start and are rounded: 100 + 155 * 0.5 is 177.5 and gives 178,
    // while 200 * 0.75 gives 150. TintBy adds to each channel and holds the result within the
    // range, so 250 + 100 ends at 255 and 5 - 100 at 0. The fade with a duration of 0 is given one
    // step to take effect.
    const KindCase cases[] = {
        {"fade in from 100, halfway", opacity(100), [] { return FadeIn::create(1); }, 30, expectOpacity(178)},
        {"fade in from 100, end", opacity(100), [] { return FadeIn::create(1); }, 60, expectOpacity(255)},
        {"fade in of an opaque node holds", opacity(255), [] { return FadeIn::create(1); }, 30,
         expectOpacity(255)},
        {"fade out from 200, quarter", opacity(200), [] { return FadeOut::create(1); }, 15,
         expectOpacity(150)},
        {"fade out, end", opacity(200), [] { return FadeOut::create(0.3f); }, 18, expectOpacity(0)},
        {"fade to 180", opacity(0), [] { return FadeTo::create(0.5f, 180); }, 30, expectOpacity(180)},
        {"fade to 0 over 0", opacity(90), [] { return FadeTo::create(0, 0); }, 1, expectOpacity(0)},
        {"tint to, halfway", [](Node* n) { n->setColor(Color3B(0, 100, 200)); },
         [] { return TintTo::create(1, 200, 100, 0); }, 30, expectColor(Color3B(100, 100, 100))},
        {"tint to, end", nullptr, [] { return TintTo::create(0.5f, Color3B(10, 20, 30)); }, 30,
         expectColor(Color3B(10, 20, 30))},
        {"tint by stays within 0..255", [](Node* n) { n->setColor(Color3B(250, 5, 100)); },
         [] { return TintBy::create(0.5f, 100, -100, 50); }, 30, expectColor(Color3B(255, 0, 150))},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(ActionTest, MovesScalesTurnsAndSkews) {
    const auto at = [](Vec2 position) { return [position](Node* node) { node->setPosition(position); }; };
    const auto expectPosition = [](Vec2 expected) {
        return [expected](const Node* node, const char* name) {
            EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3) << name;
            EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3) << name;
        };
    };
    const auto expectScale = [](float x, float y) {
        return [x, y](const Node* node, const char* name) {
            EXPECT_NEAR(node->getScaleX(), x, 1e-5) << name;
            EXPECT_NEAR(node->getScaleY(), y, 1e-5) << name;
        };
    };
    const auto expectRotation = [](float expected) {
        return [expected](const Node* node, const char* name) {
            // Wider than the other bounds: near -35970 neighbouring floats lie about 0.004 apart,
            // so a bound of 1e-4 would be finer than the value can hold.
            EXPECT_NEAR(node->getRotation(), expected, 1e-2) << name;
        };
    };
    const auto expectSkew = [](float x, float y) {
        return [x, y](const Node* node, const char* name) {
            EXPECT_NEAR(node->getSkewX(), x, 1e-4) << name;
            EXPECT_NEAR(node->getSkewY(), y, 1e-4) << name;
        };
    };
    // A start scale of 1 and rotation of 0 apply where prepare is null: scaling to (3, 0) is at
    // (2, 0.5) halfway. Angles are not wrapped, so 30 - 36000 is -35970, and 90 of 360 steps of
    // 1080 degrees make 270. ScaleBy multiplies, so 0.5 * 0.8 is 0.4 and a factor of -1 flips 0.7
    // to -0.7.
    const KindCase cases[] = {
        {"move to, halfway", at({10, 10}), [] { return MoveTo::create(1, Vec2(110, 50)); }, 30,
         expectPosition({60, 30})},
        {"move to, end", at({10, 10}), [] { return MoveTo::create(0.2f, Vec2(-5, 7)); }, 12,
         expectPosition({-5, 7})},
        {"move by from the start", at({10, 10}), [] { return MoveBy::create(0.1f, Vec2(5, -20)); }, 6,
         expectPosition({15, -10})},
        {"scale to uniform", nullptr, [] { return ScaleTo::create(0.15f, 1.1f); }, 9,
         expectScale(1.1f, 1.1f)},
        {"scale to per axis, halfway", nullptr, [] { return ScaleTo::create(1, 3, 0); }, 30,
         expectScale(2, 0.5f)},
        {"scale by multiplies", [](Node* n) { n->setScale(2, 0.5f); },
         [] { return ScaleBy::create(0.5f, 1, 0.8f); }, 30, expectScale(2, 0.4f)},
        {"scale by flips", [](Node* n) { n->setScale(0.7f); }, [] { return ScaleBy::create(0, -1, 1); }, 1,
         expectScale(-0.7f, 0.7f)},
        {"rotate by accumulates", [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(1, -36000); }, 60, expectRotation(-35970)},
        {"rotate by, quarter", nullptr, [] { return RotateBy::create(6, 1080); }, 90, expectRotation(270)},
        {"rotate to ends exactly there", [](Node* n) { n->setRotation(780); },
         [] { return RotateTo::create(1, 0); }, 60, expectRotation(0)},
        {"rotate to, halfway", [](Node* n) { n->setRotation(-20); }, [] { return RotateTo::create(1, 20); },
         30, expectRotation(0)},
        {"skew by adds", [](Node* n) { n->setSkewX(5); }, [] { return SkewBy::create(0.5f, -10, 0); }, 30,
         expectSkew(-5, 0)},
        {"skew to", nullptr, [] { return SkewTo::create(0.5f, 10, 20); }, 15, expectSkew(5, 10)},
        {"place", nullptr, [] { return Place::create(Vec2(3, 4)); }, 1, expectPosition({3, 4})},
    };
    runCases(std::begin(cases), std::end(cases));
}

// With t the part of the time gone and n the hops, f is the fraction of t * n and the lift is
// height * 4 * f * (1 - f). Two hops at t = 0.5 give f = 0 and no lift. Ten hops in 3 s take 18
// steps each, so step 9 is a top at x = 300 * 9 / 180 = 15. JumpBy adds its point to the start, 20
// - 40 = -20; JumpTo ends on the point itself.
TEST_F(ActionTest, JumpsTravelLinearlyAndLiftByTheHopCurve) {
    const auto expectPosition = [](Vec2 expected) {
        return [expected](const Node* node, const char* name) {
            EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3) << name;
            EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3) << name;
        };
    };
    const auto at = [](Vec2 position) { return [position](Node* node) { node->setPosition(position); }; };
    // One hop at its top: f = 0.5, lift = height * 4 * 0.25 = height.
    const KindCase cases[] = {
        {"jump by, top of the one hop", at({0, 0}), [] { return JumpBy::create(1, Vec2(100, 0), 30, 1); }, 30,
         expectPosition({50, 30})},
        {"jump by, a quarter into one hop", at({0, 10}), [] { return JumpBy::create(1, Vec2(0, 20), 40, 1); },
         15, expectPosition({0, 10 + 5 + 40 * 4 * 0.25f * 0.75f})},
        {"jump by, between two hops", at({0, 0}), [] { return JumpBy::create(1, Vec2(100, 0), 30, 2); }, 30,
         expectPosition({50, 0})},
        {"ten hops over 3 s, top of the first", at({0, 0}),
         [] { return JumpTo::create(3, Vec2(300, 0), 12, 10); }, 9, expectPosition({15, 12})},
        {"jump to lands on the point", at({20, 20}), [] { return JumpTo::create(0.5f, Vec2(-40, 5), 50, 3); },
         30, expectPosition({-40, 5})},
        {"jump by lands on the offset", at({20, 20}),
         [] { return JumpBy::create(0.5f, Vec2(-40, 5), 50, 3); }, 30, expectPosition({-20, 25})},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(ActionTest, BezierByIsRelativeToTheStartAndBezierToIsAbsolute) {
    const auto expectPosition = [](Vec2 expected) {
        return [expected](const Node* node, const char* name) {
            EXPECT_NEAR(node->getPositionX(), expected.x, 1e-3) << name;
            EXPECT_NEAR(node->getPositionY(), expected.y, 1e-3) << name;
        };
    };
    const auto at = [](Vec2 position) { return [position](Node* node) { node->setPosition(position); }; };
    // Halfway along a cubic: 3/8 c1 + 3/8 c2 + 1/8 end (from a start of 0).
    const BezierConfig arc{Vec2(35, 25), Vec2(70, 25), Vec2(0, 0)};
    // For BezierBy the control points and the end are offsets from (100, 100): halfway x is 100 +
    // 0.375 * (35 + 70) = 139.375. The end offset of (0, 0) brings the node back to where it
    // began. The rows hold arc by reference, so it has to outlive the run.
    const KindCase cases[] = {
        {"by, halfway", at({100, 100}), [&] { return BezierBy::create(10, arc); }, 300,
         expectPosition({100 + 0.375f * 105, 100 + 0.375f * 50})},
        {"by, end back at the start", at({100, 100}), [&] { return BezierBy::create(10, arc); }, 600,
         expectPosition({100, 100})},
        {"to, halfway", at({100, 100}),
         [] {
             // These points are positions, not offsets: the start of 100 has weight 1/8 halfway,
             // so x is 12.5 + 37.5 + 112.5 + 37.5 = 200 and y is 175.
             return BezierTo::create(1, BezierConfig{Vec2(100, 200), Vec2(300, 200), Vec2(300, 100)});
         },
         30,
         expectPosition(
             {0.125f * 100 + 0.375f * 100 + 0.375f * 300 + 0.125f * 300, 100 * 0.25f + 200 * 0.75f})},
        {"to, end", at({100, 100}),
         [] {
             return BezierTo::create(1, BezierConfig{Vec2(100, 200), Vec2(300, 200), Vec2(300, 100)});
         },
         60, expectPosition({300, 100})},
    };
    runCases(std::begin(cases), std::end(cases));
}

TEST_F(ActionTest, EaseCurves) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> ease;
        int frames;       // of 60
        float expectedX;  // of a move by 100
    };
    // An ease bends the time t before the inner move sees it. EaseIn uses t to the rate, 0.5
    // squared = 0.25; EaseOut t to 1 / rate, the root of 0.25 = 0.5. EaseInOut does half of the
    // ease-in curve up to t = 0.5 and its mirror after: 0.5 * 0.5 squared = 0.125 at a quarter, 1
    // - 0.125 = 0.875 at three quarters.
    const Case cases[] = {
        {"in 2, half", [](ActionInterval* a) { return EaseIn::create(a, 2); }, 30, 25},
        {"in 1.25, half", [](ActionInterval* a) { return EaseIn::create(a, 1.25f); }, 30, 42.0448f},
        {"out 2, quarter", [](ActionInterval* a) { return EaseOut::create(a, 2); }, 15, 50},
        {"out 1.5, half", [](ActionInterval* a) { return EaseOut::create(a, 1.5f); }, 30, 62.9961f},
        {"in-out 2, quarter", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 15, 12.5f},
        {"in-out 2, half", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 30, 50},
        {"in-out 2, three quarters", [](ActionInterval* a) { return EaseInOut::create(a, 2); }, 45, 87.5f},
        {"in-out 1.5, end", [](ActionInterval* a) { return EaseInOut::create(a, 1.5f); }, 60, 100},
    };
    for (const Case& c : cases) {
        RefPtr<Node> moved = Node::create();
        Runner runner(c.ease(MoveBy::create(1, Vec2(100, 0))), moved.get());
        runner.frames(c.frames);
        EXPECT_NEAR(moved->getPositionX(), c.expectedX, 1e-2) << c.name;
    }
}

TEST_F(ActionTest, ShowHideAndRemoveSelf) {
    RefPtr<Node> parent = Node::create();
    RefPtr<Node> child = Node::create();
    parent->addChild(child.get());

    Runner hide(Hide::create(), child.get());
    hide.frames(1);
    EXPECT_FALSE(child->isVisible());
    Runner show(Show::create(), child.get());
    show.frames(1);
    EXPECT_TRUE(child->isVisible());

    // 0.1 s is 6 steps. On the sixth the delay ends and RemoveSelf runs in the same step, so the
    // sequence loses no frame between them. The RefPtr keeps the child alive after the parent lets
    // go, so it can still be asked for its parent.
    Runner remove(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()), child.get());
    remove.frames(5);
    EXPECT_EQ(child->getParent(), parent.get());
    remove.frames(1);
    EXPECT_TRUE(remove.finished);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(ActionTest, CallBackMayRemoveItsOwnTargetOrItsParent) {
    struct Case {
        const char* name;
        bool removeParent;
    };
    const Case cases[] = {{"own target", false}, {"parent", true}};
    for (const Case& c : cases) {
        // root alone is held by a RefPtr; parent and child are plain pointers that stay valid only
        // while something else, such as the tree or an action, holds them.
        RefPtr<Node> root = Node::create();
        Node* parent = Node::create();
        bool destroyed = false;
        auto* child = action_test::TrackedNode::create(&destroyed);
        root->addChild(parent);
        parent->addChild(child);
        AutoreleasePool::getInstance().clear();  // the tree alone holds them now
        bool after = false;
        {
            // The inner block ends the Runner before the last check, because the node can be
            // destroyed only once the action has let go of it.
            Runner runner(
                Sequence::create(CallFunc::create([&] {
                                     if (c.removeParent) {
                                         parent->removeFromParent();
                                     } else {
                                         child->removeFromParent();
                                     }
                                 }),
                                 MoveBy::create(0, Vec2(1, 1)), CallFunc::create([&] { after = true; })),
                child);
            // Both callbacks and the move of zero duration run within this single step. Removing
            // the parent also drops its hold on the child, so the action's own hold keeps the
            // target alive for the move.
            runner.frames(1);
            EXPECT_TRUE(runner.finished) << c.name;
            EXPECT_TRUE(after) << c.name << ": the rest of the step runs on the held node";
        }
        AutoreleasePool::getInstance().clear();
        EXPECT_TRUE(destroyed) << c.name;
    }
}

TEST_F(ActionTest, FactoriesWithoutAnActionAnswerNullWithALogLine) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        const char* logged;
    };
    const Case cases[] = {
        {"repeat", [] { return Repeat::create(nullptr, 3); }, "no action to repeat"},
        {"repeat forever", [] { return RepeatForever::create(nullptr); }, "no action to repeat"},
        {"targeted without target", [] { return TargetedAction::create(nullptr, DelayTime::create(1)); },
         "needs a target and an action"},
        {"targeted without action", [] { return TargetedAction::create(Node::create(), nullptr); },
         "needs a target and an action"},
        {"ease", [] { return EaseOut::create(nullptr, 2); }, "no action to ease"},
        {"animate", [] { return Animate::create(nullptr); }, "no animation"},
    };
    // A new capture for each row keeps a message logged by an earlier row from counting; both
    // repeat rows expect the same text.
    for (const Case& c : cases) {
        testing_support::LogCapture logs;
        EXPECT_EQ(c.make(), nullptr) << c.name;
        EXPECT_TRUE(logs.contains(c.logged)) << c.name;
    }
    // Missing members of a composite are left out; the rest still runs.
    RefPtr<Node> moved = Node::create();
    // A null in first place does not end the argument list: the move behind it still takes its 6
    // steps and reaches 10.
    Runner runner(Sequence::create(nullptr, MoveBy::create(0.1f, Vec2(10, 0)), nullptr), moved.get());
    runner.frames(6);
    EXPECT_TRUE(runner.finished);
    EXPECT_FLOAT_EQ(moved->getPositionX(), 10);
}
