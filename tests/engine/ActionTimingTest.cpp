// When actions end, frame by frame, with the action driven the way the action manager drives it:
// started on a node, stepped once per 1/60 s frame, stopped once done.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "tests/engine/ActionTestSupport.h"

using namespace engine;
using action_test::ActionTest;
using action_test::kFrame;
using action_test::Runner;

namespace {

// One row of the timing table. The frame number must be at least 1, because the test runs one
// frame fewer first.
struct CompletionCase {
    const char* name;
    // A factory instead of an action, so a tree is built only when its row is reached.
    std::function<FiniteTimeAction*()> make;
    int frames;  // the frame on which the action completes
};

}  // namespace

namespace {
// A kind that writes neither its advance nor its step cannot be made, so it cannot recurse.
class WithoutAdvance : public FiniteTimeAction {
public:
    // Defined only so that clone and update are not what keeps the class abstract.
    WithoutAdvance* clone() const override { return nullptr; }
    void update(float) override {}
};
// Holds as long as the base class leaves at least one more function pure. Giving that one a
// default body would break the build here.
static_assert(std::is_abstract_v<WithoutAdvance>);
}  // namespace

// Follows one object through its states and then starts the same object again, so no state of the
// finished run may linger.
TEST_F(ActionTest, EachActionIsNotStartedThenRunningThenDone) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        int framesToEnd;
    };
    const Case cases[] = {
        {"delay", [] { return DelayTime::create(0.1f); }, 6},
        {"instant", [] { return CallFunc::create([] {}); }, 1},
        {"sequence", [] { return Sequence::create(DelayTime::create(0.05f), Hide::create()); }, 3},
        {"repeat", [] { return Repeat::create(MoveBy::create(0.05f, Vec2(1, 0)), 2); }, 6},
        {"targeted", [this] { return TargetedAction::create(node.get(), FadeOut::create(0.05f)); }, 3},
    };
    for (const Case& c : cases) {
        // Keeps the action alive across two runners and lets the test read its state before the
        // first starts it.
        RefPtr<FiniteTimeAction> action(c.make());
        EXPECT_EQ(action->getState(), Action::State::NOT_STARTED) << c.name;
        EXPECT_FALSE(action->isDone()) << c.name;
        // Constructing the runner starts the action but does not step it.
        Runner running(action.get(), node.get());
        EXPECT_EQ(action->getState(), Action::State::RUNNING) << c.name;
        // For the instant action this is zero frames, so it must still be running: being started
        // does not complete it.
        running.frames(c.framesToEnd - 1);
        EXPECT_EQ(action->getState(), Action::State::RUNNING) << c.name;
        running.frames(1);
        EXPECT_TRUE(running.finished) << c.name;
        EXPECT_EQ(action->getState(), Action::State::DONE) << c.name;

        // Stopped on the way, it is done too; started again, it runs afresh.
        Runner again(action.get(), node.get());
        // The first runner has already stopped and will not stop the action again when it is
        // destroyed, so the two do not interfere.
        EXPECT_EQ(action->getState(), Action::State::RUNNING) << c.name;
        again.stop();
        EXPECT_EQ(action->getState(), Action::State::DONE) << c.name;
    }
}

TEST_F(ActionTest, CompletesOnTheFrameItsLengthReaches) {
    const auto delay = [](float seconds) { return DelayTime::create(seconds); };
    // The frame is the length times 60, rounded up, and at least 1: 0.017 s is 1.02 frames and
    // ends on the second, while zero and negative lengths take one. Composites are timed on their
    // total, so three delays of 0.1 s end on frame 18 with no frame lost at the joins.
    const CompletionCase cases[] = {
        {"delay 0.5", [&] { return delay(0.5f); }, 30},
        {"delay 0.1", [&] { return delay(0.1f); }, 6},
        {"delay 0.15", [&] { return delay(0.15f); }, 9},
        {"delay 0.25", [&] { return delay(0.25f); }, 15},
        {"delay 0.3", [&] { return delay(0.3f); }, 18},
        {"delay 1/30", [&] { return delay(1.0f / 30.0f); }, 2},
        {"delay 1.7", [&] { return delay(1.7f); }, 102},
        {"delay 5", [&] { return delay(5.0f); }, 300},
        {"delay just past a frame", [&] { return delay(0.017f); }, 2},
        {"delay 0", [&] { return delay(0.0f); }, 1},
        {"negative length", [&] { return delay(-1.0f); }, 1},
        {"fade out over 0", [] { return FadeOut::create(0); }, 1},
        {"call-back", [] { return CallFunc::create([] {}); }, 1},
        {"sequence 0.3 then 0.2", [&] { return Sequence::create(delay(0.3f), delay(0.2f)); }, 30},
        {"sequence of three 0.1", [&] { return Sequence::create(delay(0.1f), delay(0.1f), delay(0.1f)); },
         18},
        {"sequence ending in a call-back",
         [&] { return Sequence::create(delay(0.25f), CallFunc::create([] {}), nullptr); }, 15},
        {"sequence of instants", [] { return Sequence::create(Show::create(), Hide::create()); }, 1},
        {"empty sequence", [] { return Sequence::create(); }, 1},
        {"spawn lasts as its longest", [&] { return Spawn::create(delay(0.2f), delay(0.5f), delay(0.1f)); },
         30},
        {"repeat 3 of 0.1", [&] { return Repeat::create(delay(0.1f), 3); }, 18},
        {"repeat 4 of a sequence",
         [&] { return Repeat::create(Sequence::create(delay(0.1f), delay(0.05f)), 4); }, 36},
        {"repeat 0 times", [&] { return Repeat::create(delay(0.1f), 0); }, 1},
        {"repeat 0 times of an endless action",
         [&] { return Repeat::create(RepeatForever::create(delay(1)), 0); }, 1},
        {"eased repeat 0 times of an endless action",
         [&] { return EaseIn::create(Repeat::create(RepeatForever::create(delay(1)), 0), 2); }, 1},
        {"eased sequence", [&] { return EaseIn::create(Sequence::create(delay(0.25f), delay(0.25f)), 2); },
         30},
        {"ease of an ease",
         [&] {
             // Easing bends the progress but not the length: 1.25 s stays 75 frames through two
             // layers.
             return EaseInOut::create(EaseInOut::create(Sequence::create(delay(0.625f), delay(0.625f)), 1.5f),
                                      1.5f);
         },
         75},
        {"targeted", [&] { return TargetedAction::create(Node::create(), delay(0.5f)); }, 30},
        {"three-step overlay (3 x 0.5)",
         [&] { return Sequence::create(delay(0.5f), CallFunc::create([] {}), delay(0.5f), delay(0.5f)); },
         90},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Runner runner(c.make(), node.get());
        // The runner accepts a null action and would then merely never finish. This tells a failed
        // create apart from wrong timing.
        ASSERT_TRUE(runner.action) << c.name;
        // Running to one frame before the end and then one more pins the frame from both sides, so
        // too early and too late both fail.
        runner.frames(c.frames - 1);
        EXPECT_FALSE(runner.finished) << c.name << ": done before frame " << c.frames;
        runner.frames(1);
        EXPECT_TRUE(runner.finished) << c.name << ": not done on frame " << c.frames;
    }
}

TEST_F(ActionTest, SequenceStartsTheNextMemberInTheFrameThePreviousEndsWithTheRestOfThatFrame) {
    // 0.02 s ends inside frame 2 (at 0.0333 s); the move gets the 0.0133 s left of that frame.
    Runner runner(Sequence::create(DelayTime::create(0.02f), MoveBy::create(0.1f, Vec2(100, 0))), node.get());
    // One frame is 0.0167 s, less than the delay, so the move has not begun.
    runner.frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    runner.frames(1);
    // 0.0133 s of a 0.1 s move over 100 units is 13.33. If the rest of the frame were lost, x
    // would still be 0.
    EXPECT_NEAR(node->getPositionX(), 100 * (2 * kFrame - 0.02f) / 0.1f, 1e-3);
}

TEST_F(ActionTest, SequenceMembersReadTheirStartWhenTheyAreReached) {
    Runner runner(Sequence::create(MoveBy::create(0.25f, Vec2(60, 0)), MoveBy::create(0.25f, Vec2(0, 60))),
                  node.get());
    // 15 frames are exactly 0.25 s, the joint between the two moves. The tolerance on y allows for
    // a tiny rounding remainder handed to the second one.
    runner.frames(15);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    runner.frames(1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    // One frame of the second move is 60 / 15 = 4 units, and x no longer changes.
    EXPECT_NEAR(node->getPositionY(), 4, 1e-4);
    runner.frames(14);
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(node->getPosition(), Vec2(60, 60));
}

TEST_F(ActionTest, CallBacksAtBoundariesFireOnceOnTheirFrame) {
    std::vector<int> firedOn;
    int frame = 0;
    // Makes a new callback each time it is used. The callbacks refer to the test's own variables,
    // which outlive the runner.
    auto mark = [&] { return CallFunc::create([&] { firedOn.push_back(frame); }); };
    Runner runner(Sequence::create(mark(), DelayTime::create(0.25f), mark(), mark(), DelayTime::create(0.0f),
                                   DelayTime::create(0.5f), mark()),
                  node.get());
    // Counts with the outer variable because the callbacks read it to note their frame.
    for (frame = 1; frame <= 60; ++frame)
        runner.frames(1);
    // The leading mark fires with the first step and not at the start. The two marks at 0.25 s
    // share frame 15, the zero delay costs no frame, and 0.5 s later is frame 45. No number comes
    // twice though the loop goes on to 60.
    EXPECT_EQ(firedOn, (std::vector<int>{1, 15, 15, 45}));
}

TEST_F(ActionTest, SpawnStartsItsMembersTogetherAndHoldsTheShorterOnesAtTheirEnd) {
    int fired = 0;
    Runner runner(Spawn::create(CallFunc::create([&] { ++fired; }), MoveBy::create(0.1f, Vec2(10, 0)),
                                FadeOut::create(0.5f)),
                  node.get());
    runner.frames(1);
    EXPECT_EQ(fired, 1);
    // Six frames in all reach the end of the 0.1 s move.
    runner.frames(5);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    // The fade is still running, and the finished move has to stay at 10 without moving on or
    // being applied again.
    runner.frames(3);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_GT(node->getOpacity(), 0);
    // Brings the total to 30 frames, the 0.5 s of the longest member.
    runner.frames(21);
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(fired, 1);
}

TEST_F(ActionTest, SpawnEndsWithItsLastMemberAndCarriesWhatThatOneLeaves) {
    // The spawn ends at 0.02 s inside frame 2; the move after it gets the rest of that frame.
    Runner runner(Sequence::create(Spawn::create(DelayTime::create(0.01f), DelayTime::create(0.02f)),
                                   MoveBy::create(0.1f, Vec2(100, 0))),
                  node.get());
    runner.frames(2);
    // The rest is measured from the longest member: 0.0133 s gives 13.33. Measured from the 0.01 s
    // delay it would be 23.33.
    EXPECT_NEAR(node->getPositionX(), 100 * (2 * kFrame - 0.02f) / 0.1f, 1e-3);
}

TEST_F(ActionTest, RepeatCountsPassesAndEachPassRereadsItsStart) {
    Runner runner(Repeat::create(MoveBy::create(0.1f, Vec2(10, 0)), 3), node.get());
    runner.frames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    runner.frames(1);
    // The seventh frame opens the second pass at 10 and adds a sixth of 10, giving 11.67.
    EXPECT_NEAR(node->getPositionX(), 10 + 10 * kFrame / 0.1f, 1e-4);
    // 6 + 1 + 11 = 18 frames, three passes of 0.1 s.
    runner.frames(11);
    EXPECT_TRUE(runner.finished);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionTest, RepeatCarriesTheTimeLeftOverByAPassIntoTheNext) {
    // Passes of 0.025 s end inside frames; over 60 frames exactly 40 passes fit.
    int passes = 0;
    std::vector<int> passEnds;
    int frame = 0;
    // The count of 1000 is just high enough that the repeat does not end within the test.
    Runner runner(Repeat::create(Sequence::create(DelayTime::create(0.025f), CallFunc::create([&] {
                                                      ++passes;
                                                      passEnds.push_back(frame);
                                                  })),
                                 1000),
                  node.get());
    for (frame = 1; frame <= 60; ++frame)
        runner.frames(1);
    // 60 frames are 1 s, and 1 / 0.025 = 40. If each pass began on a fresh frame it would take two
    // frames, and only 30 would fit.
    EXPECT_EQ(passes, 40);
    // Pass k ends in the frame in which k * 0.025 s is reached: 2, 3, 5, 6, 8, ...
    ASSERT_GE(passEnds.size(), 4u);
    // A pass lasts 1.5 frames, so the ends fall at 1.5, 3, 4.5 and 6 frames and are seen in frames
    // 2, 3, 5 and 6.
    EXPECT_EQ(passEnds[0], 2);
    EXPECT_EQ(passEnds[1], 3);
    EXPECT_EQ(passEnds[2], 5);
    EXPECT_EQ(passEnds[3], 6);
}

TEST_F(ActionTest, RepeatOfTheLargestCountKeepsExactTimeForHours) {
    // 2^32 - 1 passes of 0.5 s: a length of about 2.1e9 s, far past what a fraction of the
    // whole can resolve. Each pass must still end on every 30th frame.
    constexpr unsigned int kEndless = 4294967295u;
    int passes = 0;
    int frame = 0;
    // Counts the passes that end on a frame that is not a multiple of 30, so one late or early
    // pass in the hour is enough to fail.
    int offBeat = 0;
    Runner runner(Repeat::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                                      ++passes;
                                                      if (frame % 30 != 0)
                                                          ++offBeat;
                                                  })),
                                 kEndless),
                  node.get());
    // Half of 4294967295 is 2147483647.5 s; the length is read through the precise getter.
    EXPECT_NEAR(runner.action->getPreciseDuration(), 0.5 * kEndless, 1.0);
    // 216000 frames, one hour of running, which holds 7200 passes of 0.5 s.
    constexpr int kHour = 60 * 60 * 60;
    for (frame = 1; frame <= kHour; ++frame)
        runner.frames(1);
    EXPECT_EQ(passes, 7200);
    EXPECT_EQ(offBeat, 0);
    EXPECT_FALSE(runner.finished);
}

TEST_F(ActionTest, RepeatOfTheLargestCountOfLongPassesStaysOnTheFrame) {
    // 2^32 - 1 passes of 18.75 s (8e10 s in all): the first passes end on frames 1125, 2250, ...
    std::vector<int> passEnds;
    int frame = 0;
    Runner runner(Repeat::create(Sequence::create(MoveBy::create(18.75f, Vec2(1, 0)),
                                                  CallFunc::create([&] { passEnds.push_back(frame); })),
                                 4294967295u),
                  node.get());
    for (frame = 1; frame <= 3 * 1125; ++frame)
        runner.frames(1);
    // 18.75 s times 60 is 1125 frames. Drift from the huge total would move the later ends off
    // these numbers.
    EXPECT_EQ(passEnds, (std::vector<int>{1125, 2250, 3375}));
    // Each pass adds 1 to x, so three whole passes give 3 and the joins add nothing.
    EXPECT_NEAR(node->getPositionX(), 3, 1e-5);
}

// A pass without length uses up no time, so a repeat that went on while time was left would run
// them all at once. The rule is one such pass a frame.
TEST_F(ActionTest, RepeatOfZeroLengthPassesRunsOneAFrame) {
    int calls = 0;
    Runner runner(Repeat::create(CallFunc::create([&] { ++calls; }), 5), node.get());
    runner.frames(1);
    EXPECT_EQ(calls, 1);
    runner.frames(3);
    EXPECT_EQ(calls, 4);
    EXPECT_FALSE(runner.finished);
    // The fifth pass is the last, and the repeat ends in that same frame without needing an empty
    // one.
    runner.frames(1);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(runner.finished);

    // The largest count neither hangs nor floods a frame.
    int many = 0;
    // A sequence holding just one callback has no length either, so the rule must hold through a
    // composite.
    Runner endless(Repeat::create(Sequence::create(CallFunc::create([&] { ++many; })), 4294967295u),
                   node.get());
    endless.frames(3);
    EXPECT_EQ(many, 3);
    EXPECT_FALSE(endless.finished);
}

TEST_F(ActionTest, RepeatForeverRunsUntilStoppedAndZeroLengthPassesRunOnceAFrame) {
    int calls = 0;
    Runner endless(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++calls; }))), node.get());
    // Ten frames, ten passes: the endless repeat follows the same rule as the counted one.
    endless.frames(10);
    EXPECT_EQ(calls, 10);
    EXPECT_FALSE(endless.finished);

    Runner turning(RepeatForever::create(RotateBy::create(0.5f, 90)), node.get());
    turning.frames(300);
    // 300 frames are 5 s, ten turns of 90 degrees. The rotation adds up to 900 and is not wrapped
    // at 360.
    EXPECT_NEAR(node->getRotation(), 900, 1e-2);
    EXPECT_FALSE(turning.finished);
}

TEST_F(ActionTest, EasesBendTheClockOfCompositesToo) {
    Runner runner(
        EaseIn::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))), 2),
        node.get());
    runner.frames(30);  // progress 0.5 eases to 0.25: a quarter of the way, in the first move
    // A quarter of the 1 s sequence is 0.25 s, half of the first move.
    EXPECT_NEAR(node->getPositionX(), 50, 1e-2);
    EXPECT_FLOAT_EQ(node->getPositionY(), 0);
    runner.frames(15);  // 0.75 eases to 0.5625: the second move has begun
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
    // 0.5625 lies 0.0625 past the joint, and 0.0625 / 0.5 of 100 is 12.5.
    EXPECT_NEAR(node->getPositionY(), 12.5, 1e-2);
    runner.frames(15);
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(ActionTest, CallBacksInsideAnEasedSequenceFireOnceAtTheEasedTime) {
    // Stays 0 if the callback never runs, as frames are counted from 1.
    int firedOn = 0;
    int fired = 0;
    int frame = 0;
    Runner runner(EaseIn::create(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                                      ++fired;
                                                      firedOn = frame;
                                                  }),
                                                  DelayTime::create(0.5f)),
                                 2),
                  node.get());
    for (frame = 1; frame <= 60; ++frame)
        runner.frames(1);
    // t^2 reaches 0.5 at t = 0.7071 s, inside frame 43.
    EXPECT_EQ(fired, 1);
    // 0.7071 * 60 = 42.4, so the eased clock passes the callback in frame 43, where an even clock
    // would have reached it on frame 30.
    EXPECT_EQ(firedOn, 43);
    EXPECT_TRUE(runner.finished);
}

TEST_F(ActionTest, EasedSpawnAndRepeatReachTheirEnds) {
    // The move is half as long as the scaling, so the spawn has to carry a finished member to the
    // end under a bent clock.
    auto spawn =
        EaseOut::create(Spawn::create(ScaleTo::create(0.5f, 2), MoveBy::create(0.25f, Vec2(0, 40))), 1.5f);
    Runner first(spawn, node.get());
    first.frames(30);
    EXPECT_TRUE(first.finished);
    EXPECT_FLOAT_EQ(node->getScale(), 2);
    EXPECT_FLOAT_EQ(node->getPositionY(), 40);

    Runner second(EaseInOut::create(Repeat::create(MoveBy::create(0.25f, Vec2(10, 0)), 4), 2), node.get());
    second.frames(30);  // halfway through an ease-in-out is halfway through the repeat
    // Half of the repeat is two of its four passes of 10.
    EXPECT_NEAR(node->getPositionX(), 20, 1e-2);
    second.frames(30);
    EXPECT_TRUE(second.finished);
    EXPECT_FLOAT_EQ(node->getPositionX(), 40);
}

// An ease works on progress as a share of the length, which an endless action does not have.
// Creation returns null for it, also when the endless part sits inside a spawn.
TEST_F(ActionTest, EasingAnEndlessActionFails) {
    EXPECT_EQ(EaseIn::create(RepeatForever::create(DelayTime::create(1)), 2), nullptr);
    EXPECT_EQ(
        EaseOut::create(Spawn::create(RepeatForever::create(DelayTime::create(1)), DelayTime::create(1)), 2),
        nullptr);
    EXPECT_EQ(EaseInOut::create(nullptr, 2), nullptr);
}

TEST_F(ActionTest, ZeroLengthActionsEndInTheFrameTheyStart) {
    node->setOpacity(200);
    // Unequal scales let the result show that each axis is multiplied by its own factor: 2 * -1 =
    // -2 and 3 * 1 = 3.
    node->setScale(2, 3);
    bool called = false;
    Runner runner(Sequence::create(FadeOut::create(0), ScaleBy::create(0, -1, 1),
                                   CallFunc::create([&] { called = true; })),
                  node.get());
    // All three members have no length, so one frame carries the sequence through them in order
    // and ends it.
    runner.frames(1);
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FLOAT_EQ(node->getScaleX(), -2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    EXPECT_TRUE(called);
}

// Composites work on copies of the action they are given, so one object can stand in several
// places without its places sharing progress.
TEST_F(ActionTest, OneActionObjectCanStandTwice) {
    RefPtr<MoveBy> step = MoveBy::create(0.1f, Vec2(10, 0));
    Runner twice(Sequence::create(step.get(), step.get()), node.get());
    // 0.15 s is one pass and a half, hence 15; three more frames finish the second pass at 20.
    twice.frames(9);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-4);
    twice.frames(3);
    EXPECT_TRUE(twice.finished);
    EXPECT_FLOAT_EQ(node->getPositionX(), 20);

    // Side by side: a copy aimed at another node runs apart from the runner's own copy.
    RefPtr<Node> other = Node::create();
    // The node goes on from 20 to 30, while the other one starts from 0 and ends at 10.
    Runner together(Spawn::create(step.get(), TargetedAction::create(other.get(), step.get())), node.get());
    together.frames(6);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    EXPECT_FLOAT_EQ(other->getPositionX(), 10);

    // The object composed was never started itself, and runs as new afterwards.
    EXPECT_EQ(step->getTarget(), nullptr);
    // Runs the original itself this time, taking the other node from 10 to 20.
    Runner alone(step.get(), other.get());
    alone.frames(6);
    EXPECT_FLOAT_EQ(other->getPositionX(), 20);
}

TEST_F(ActionTest, TargetedActionDrivesItsTargetAfterItLeavesTheTree) {
    RefPtr<Node> parent = Node::create();
    bool destroyed = false;
    auto* child = action_test::TrackedNode::create(&destroyed);
    parent->addChild(child);
    {
        // The runner works on the parent, so the targeted action is what links it to the child.
        Runner runner(TargetedAction::create(child, MoveBy::create(0.5f, Vec2(30, 0))), parent.get());
        runner.frames(10);
        child->removeFromParent();
        // Empties the pool, so that no pending release can keep the child alive and hide a missing
        // hold.
        AutoreleasePool::getInstance().clear();
        EXPECT_FALSE(destroyed) << "the targeted action holds its target";
        // Ten frames before the removal and twenty after make the full 0.5 s: leaving the tree
        // neither pauses nor restarts the move.
        runner.frames(20);
        EXPECT_TRUE(runner.finished);
        EXPECT_FLOAT_EQ(child->getPositionX(), 30);
    }
    // The runner has gone out of scope and given up the action. Emptying the pool drops whatever
    // was still waiting there, and the child goes with it.
    AutoreleasePool::getInstance().clear();
    EXPECT_TRUE(destroyed) << "the target is let go with the action";
}

TEST_F(ActionTest, ACopyAimedAtAnotherNodeDrivesThatNode) {
    RefPtr<Node> train = Node::create();
    RefPtr<Node> decoy = Node::create();
    int flagged = 0;
    RefPtr<TargetedAction> atTrain = TargetedAction::create(
        train.get(),
        Sequence::create(MoveTo::create(0.5f, Vec2(50, 0)), CallFunc::create([&] { ++flagged; })));
    // The same targeted action runs once as it is and once wrapped with another target. The outer
    // aim wins for the wrapped copy, so the decoy moves and the train is not driven twice.
    Runner runner(Spawn::create(atTrain.get(), TargetedAction::create(decoy.get(), atTrain.get())),
                  node.get());
    runner.frames(30);
    EXPECT_TRUE(runner.finished);
    EXPECT_EQ(train->getPosition(), Vec2(50, 0));
    EXPECT_EQ(decoy->getPosition(), Vec2(50, 0));
    // The node the spawn runs on is merely the carrier and must not move.
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    // Both copies carry the callback, so it runs once for the train and once for the decoy.
    EXPECT_EQ(flagged, 2);

    // A clone keeps its aim.
    RefPtr<Node> other = Node::create();
    // Put back to the start, so that reaching 50 again can only be the clone's work.
    train->setPosition(0, 0);
    // Started on another node on purpose: the target given when the clone was made has to win over
    // the one it is started on.
    Runner cloned(atTrain->clone(), other.get());
    cloned.frames(30);
    EXPECT_EQ(train->getPosition(), Vec2(50, 0));
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
}

// Here the stop comes from the runner while it is inside the action's step. The tree must notice
// it before going on to its next member or pass.
TEST_F(ActionTest, StoppingFromInsideACallBackEndsTheRestOfTheTree) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*(std::function<void()> stopNow, bool* later)> make;
    };
    const Case cases[] = {
        {"sequence",
         [](auto stopNow, bool* later) {
             return Sequence::create(CallFunc::create(stopNow), CallFunc::create([later] { *later = true; }));
         }},
        {"spawn",
         [](auto stopNow, bool* later) {
             return Spawn::create(CallFunc::create(stopNow), CallFunc::create([later] { *later = true; }));
         }},
        {"repeat",
         [](auto stopNow, bool* later) {
             // Shared between copies of the callback. Reaching 2 would mean another pass ran after
             // the stop.
             auto count = std::make_shared<int>(0);
             return Repeat::create(CallFunc::create([=] {
                                       if (++*count == 2)
                                           *later = true;
                                       stopNow();
                                   }),
                                   3);
         }},
        {"targeted inside a sequence",
         [this](auto stopNow, bool* later) {
             // The stop has to travel outward from the targeted action to the sequence around it.
             return Sequence::create(TargetedAction::create(node.get(), CallFunc::create(stopNow)),
                                     CallFunc::create([later] { *later = true; }));
         }},
        {"eased sequence",
         [](auto stopNow, bool* later) {
             return EaseIn::create(Sequence::create(CallFunc::create(stopNow), DelayTime::create(0.1f),
                                                    CallFunc::create([later] { *later = true; })),
                                   2);
         }},
    };
    for (const Case& c : cases) {
        bool later = false;
        Runner* running = nullptr;
        // The callback needs the runner that is only now being built, so it goes through a pointer
        // filled in on the next line. That works because starting the action does not run its
        // callbacks; the first step does.
        Runner runner(c.make([&] { running->stop(); }, &later), node.get());
        running = &runner;
        // The runner leaves its loop once it is stopped, so the later callback could only have run
        // within the very step that was stopped.
        runner.frames(20);
        EXPECT_FALSE(later) << c.name << ": ran on after being stopped";
    }
}
