/*
 * Drives the engine's scheduler frame by frame and checks in which frame, in what order and how
 * often its call-backs run. The first tests update a local Scheduler by hand, with the addresses
 * of local variables as targets, so each frame is one call of update. The later ones start a
 * HeadlessApp and step it, which brings in the Director's scheduler, scenes, nodes and work posted
 * from another thread. Most call-backs write to a local counter or list that is compared once the
 * frames have run.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/TestActions.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

// The expected frames below rest on sixty frames to the second: a delay of 0.5 s is up on frame 30
// and an interval of 0.1 s on every sixth frame.
constexpr float kFrame = engine::FRAME_LENGTH;

// Runs `frames` frames of a fresh scheduler and answers the frames (1-based) in which the
// timer fired.
std::vector<int> firingFrames(float interval, unsigned repeat, float delay, int frames) {
    Scheduler scheduler;
    int target = 0;
    // Declared outside the loop because the call-back holds it by reference and must read the
    // number of the frame being run.
    int frame = 0;
    std::vector<int> fired;
    // The target serves only as an identity here, so the address of a local int will do.
    scheduler.schedule([&](float) { fired.push_back(frame); }, &target, interval, repeat, delay, false,
                       "timer");
    for (frame = 1; frame <= frames; ++frame)
        scheduler.update(kFrame);
    return fired;
}

TEST(SchedulerTest, TimersFireOnTheFrameTheirTimeIsUp) {
    // `repeat` counts the calls after the first, so 2 means three calls. An interval of 0 means
    // every frame.
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        std::vector<int> expected;
    };
    // The 0.1 s row would drift if each call restarted its count from zero and lost what was left
    // over; with the surplus carried, the eleventh call still falls on frame 66. The 0.001 s row
    // shows the other limit: many intervals pass within one frame, yet it gets one call per frame
    // until its four calls are used up.
    const Case cases[] = {
        {"once without delay: the next frame", 0, 0, 0, {1}},
        {"once after half a second", 0, 0, 0.5f, {30}},
        {"delay then one repeat every frame", 0, 1, 0.5f, {30, 31}},
        {"every frame, twice more", 0, 2, 0, {1, 2, 3}},
        {"every 0.1 s, carrying the surplus",
         0.1f,
         Scheduler::REPEAT_FOREVER,
         0,
         {6, 12, 18, 24, 30, 36, 42, 48, 54, 60, 66}},
        {"every 0.25 s after 0.5 s, three calls", 0.25f, 2, 0.5f, {30, 45, 60}},
        {"an interval shorter than a frame fires once per frame", 0.001f, 3, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(firingFrames(c.interval, c.repeat, c.delay, 70), c.expected) << c.name;
    }
}

// Frame 1 runs "first" and "stopper", frame 2 runs "again", and frames 3 and 4 must add nothing.
// The replacement has to survive the end of the timer it was made in, although both use the same
// key and target.
TEST(SchedulerTest, CallBacksMayUnscheduleAndRescheduleTheirOwnKey) {
    Scheduler scheduler;
    int target = 0;
    std::vector<std::string> calls;
    scheduler.schedule(
        [&](float) {
            calls.push_back("first");
            // Once more, under the same key, from inside its own last call.
            scheduler.schedule([&](float) { calls.push_back("again"); }, &target, 0, 0, 0, false, "key");
        },
        &target, 0, 0, 0, false, "key");
    // No repeat count is given here, so this timer would go on every frame; its single entry in
    // `calls` shows that it stopped itself.
    scheduler.schedule(
        [&](float) {
            calls.push_back("stopper");
            scheduler.unschedule("stopper", &target);
        },
        &target, 0, false, "stopper");
    for (int i = 0; i < 4; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "stopper", "again"}));
    EXPECT_FALSE(scheduler.isScheduled("key", &target));
}

// "early" fires in frame 1 and schedules "late" without delay. A scheduler that also walked timers
// added during the walk would record 1 instead of 2.
TEST(SchedulerTest, WhatIsScheduledDuringAFrameFirstRunsInTheNext) {
    Scheduler scheduler;
    int target = 0;
    int frame = 0;
    std::vector<int> late;
    scheduler.schedule(
        [&](float) {
            scheduler.schedule([&](float) { late.push_back(frame); }, &target, 0, 0, 0, false, "late");
        },
        &target, 0, 0, 0, false, "early");
    for (frame = 1; frame <= 3; ++frame)
        scheduler.update(kFrame);
    EXPECT_EQ(late, (std::vector<int>{2}));
}

// The delay of 0.1 s is six frames long. The ten paused frames count for nothing, so after
// resuming five more frames are still too few and the sixth fires.
TEST(SchedulerTest, PausedTargetsWaitWithoutCountingTime) {
    Scheduler scheduler;
    int paused = 0;
    int other = 0;
    int pausedCalls = 0;
    int otherCalls = 0;
    scheduler.schedule([&](float) { ++pausedCalls; }, &paused, 0, 0, 0.1f, false, "k");
    // A second target that stays unpaused shows that the pause holds back one target and not the
    // whole scheduler.
    scheduler.scheduleUpdate(&other, 0, [&](float) { ++otherCalls; });
    scheduler.pauseTarget(&paused);
    for (int i = 0; i < 10; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(pausedCalls, 0);
    EXPECT_EQ(otherCalls, 10);
    scheduler.resumeTarget(&paused);
    for (int i = 0; i < 5; ++i)
        scheduler.update(kFrame);
    EXPECT_EQ(pausedCalls, 0);
    scheduler.update(kFrame);
    EXPECT_EQ(pausedCalls, 1);
}

// Lower priorities run first: -5, 0, 5. The timer is registered before the updates and still comes
// last, so the order does not depend on registration.
TEST(SchedulerTest, UpdatesRunByPriorityBeforeTimers) {
    Scheduler scheduler;
    int a = 0, b = 0, c = 0;
    std::vector<std::string> order;
    scheduler.schedule([&](float) { order.push_back("timer"); }, &a, 0, false, "t");
    scheduler.scheduleUpdate(&a, 5, [&](float) { order.push_back("late"); });
    scheduler.scheduleUpdate(&b, -5, [&](float) { order.push_back("early"); });
    scheduler.scheduleUpdate(&c, 0, [&](float) { order.push_back("middle"); });
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "middle", "late", "timer"}));
    // Target `a` has both a timer and an update, and this one call must remove both, leaving `b`
    // and `c` alone.
    scheduler.unscheduleAllForTarget(&a);
    order.clear();
    scheduler.update(kFrame);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "middle"}));
}

TEST(SchedulerTest, WorkPostedFromOtherThreadsRunsInsideTheNextFrameInOrder) {
    HeadlessApp app;
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) {
            // `i` and the scheduler pointer are captured by value because the function runs on the
            // main thread after the worker's loop has ended.
            scheduler->performFunctionInMainThread([&ran, scheduler, i] {
                ran.push_back(i);
                // Work posted by posted work waits for the next frame.
                if (i == 2)
                    scheduler->performFunctionInMainThread([&ran] { ran.push_back(99); });
            });
        }
    });
    // Joining first means that the worker is done before `ran` is read, and that all three
    // functions are waiting when the frame starts.
    worker.join();
    EXPECT_TRUE(ran.empty());
    app.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    app.step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

TEST(SchedulerTest, NodeSchedulesFollowTheNodeAndHoldItThroughItsCallBack) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    Node* node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->schedule(
        [&](float) {
            ++calls;
            node->removeFromParent();  // the last reference goes, yet the node lives to return
            EXPECT_EQ(node->getParent(), nullptr);
        },
        0.1f, "tick");
    // One second covers about ten intervals of 0.1 s, so a count of 1 shows that the schedule went
    // away with the node.
    app.advance(1);
    EXPECT_EQ(calls, 1);
}

// A paused director still runs posted work but no ticks. A stopped one does not even count frames.
// In both cases the half second that went by is not made up: the first step afterwards gives a
// single tick.
TEST(SchedulerTest, DirectorPauseAndStopHoldTimeButNotPostedWork) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    int ticks = 0;
    int posted = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    Director* director = Director::getInstance();

    director->pause();
    director->getScheduler()->performFunctionInMainThread([&] { ++posted; });
    app.advance(0.5f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(posted, 1);
    director->resume();
    app.step();
    EXPECT_EQ(ticks, 1);

    director->stopAnimation();
    const auto frames = director->getTotalFrames();
    app.advance(0.5f);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(director->getTotalFrames(), frames);
    director->startAnimation();
    app.step();
    EXPECT_EQ(ticks, 2);

    // Time never runs backwards, whatever the frame is handed.
    float lastDt = -1;
    // `lastDt` starts at -1, so reading 0 after the negative frame shows that the call-back ran
    // and was handed a clamped time.
    scene->schedule([&](float dt) { lastDt = dt; }, "dt");
    director->mainLoop(-0.5f);
    EXPECT_EQ(lastDt, 0);
    // NaN compares unequal to everything, so a NaN passed on to the call-back would fail the check
    // below.
    director->mainLoop(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(lastDt, 0);
}

}  // namespace

namespace {

// The node is never added to the scene, so no parent keeps it alive. With intervals of 10 s
// neither timer comes due within the two steps, and `calls` stays 0.
TEST(SchedulerTest, ACallBackHoldingTheLastReferenceToItsNodeIsDroppedSafely) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    RefPtr<Node> node(Node::create());
    int calls = 0;
    // The call-back owns the node; unscheduling destroys both, and the node's destructor
    // unschedules again while the timer is being dropped.
    node->schedule([&calls, keep = node](float) { ++calls; }, 10.0f, "owning");
    scene->schedule([](float) {}, 10.0f, "bystander");
    // A plain pointer reaches the node without adding a reference. It must not be used after the
    // unschedule below, which destroys the node.
    Node* raw = node.get();
    node = nullptr;
    app.step();  // the pool lets go: the call-back now holds the only reference
    raw->unschedule("owning");
    app.step();
    // Another target's timer must still be there after the owning one was torn down in the middle
    // of its removal.
    EXPECT_TRUE(scene->isScheduled("bystander"));
    EXPECT_EQ(calls, 0);
}

}  // namespace
