// The engine's objects belong to the main thread: debug builds assert where another thread
// could touch them, and sound commands from another thread are posted to the main thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/MainThread.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

#ifndef NDEBUG
// Runs `work` on a thread of its own and answers the assertion it raised, or "" for none (the
// test programs' handler throws).
std::string assertionOnAnotherThread(const std::function<void()>& work) {
    std::string raised;
    // The exception is caught inside the thread, because one that left the thread's function would
    // end the program. The join comes before the string is read, so the two threads need no lock.
    std::thread([&] {
        try {
            work();
        } catch (const std::runtime_error& failure) {
            raised = failure.what();
        }
    }).join();
    return raised;
}

#endif

}  // namespace

TEST(MainThreadTest, TheDirectorsThreadIsTheMainThread) {
    Director::getInstance();
    EXPECT_TRUE(isMainThread());
    // Starts as true, so the check passes only if the worker really wrote its answer.
    bool workerIsMain = true;
    std::thread([&] { workerIsMain = isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
}

TEST(MainThreadTest, ReferenceCountsThePoolAndTheRandomGeneratorAssertOffTheMainThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the assertion is a debug build's";
#else
    RefPtr<Node> node(Node::create());
    RefPtr<Node> child(Node::create());
    // Clearing the pool drops the references that creation left there, so the pointers above hold
    // the only ones. The count of 1 checked at the end relies on this.
    AutoreleasePool::getInstance().clear();
    struct Case {
        const char* name;
        std::function<void()> work;
    };
    // Each case is kept as a function so that it runs on the other thread and not while the table
    // is built.
    const Case cases[] = {
        {"retain", [&] { node->retain(); }},
        {"release", [&] { node->release(); }},
        {"autorelease", [&] { node->autorelease(); }},
        {"a node's schedule", [&] { node->scheduleOnce([](float) {}, 0, "late"); }},
        {"a child added", [&] { node->addChild(child.get()); }},
        {"draining the pool", [] { AutoreleasePool::getInstance().clear(); }},
        {"a random draw", [] { Random::getInstance().nextInt(0, 9); }},
        {"a sound getter", [] { AudioEngine::getInstance()->isBackgroundMusicPlaying(); }},
    };
    for (const Case& c : cases) {
        const std::string raised = assertionOnAnotherThread(c.work);
        // An empty string, meaning that nothing was raised, fails here as well.
        EXPECT_NE(raised.find("off the main thread"), std::string::npos) << c.name << ": " << raised;
    }
    // The assertion has to come before any change: a retain that counted first would leave 2 here,
    // and the child and the schedule would show below.
    EXPECT_EQ(node->getReferenceCount(), 1u) << "the asserting calls went no further";
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_FALSE(node->isScheduled("late"));
    // Asking which thread this is must be allowed from anywhere.
    EXPECT_EQ(assertionOnAnotherThread([] { isMainThread(); }), "");
#endif
}

TEST(MainThreadTest, SoundCommandsFromAnotherThreadRunOnTheMainThreadInTheNextFrame) {
    Director::getInstance();  // makes this the main thread
    auto recorder = std::make_shared<RecordingAudioBackend>();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(recorder);
    // Starts at 1, so the 0 checked below can only be the answer of playEffect.
    unsigned int answered = 1;
    std::thread([&] {
        audio->playBackgroundMusic("bgm.mp3", true);
        answered = audio->playEffect("click.mp3");
        audio->setEffectsVolume(0.5f);
        audio->stopAllEffects();
    }).join();
    EXPECT_EQ(answered, 0u) << "a posted effect has no id yet";
    // The worker has finished, yet the backend has seen nothing: the commands are waiting in the
    // scheduler.
    EXPECT_TRUE(recorder->getCalls().empty());

    // Runs the waiting commands directly, without a whole frame.
    Director::getInstance()->getScheduler()->runFunctionsPostedToMainThread();
    using Kind = RecordingAudioBackend::CallKind;
    // The commands must run in the order in which the other thread gave them.
    const std::vector<Kind> expected = {Kind::PlayMusic, Kind::PlayEffect, Kind::SetEffectsVolume,
                                        Kind::StopAllEffects};
    ASSERT_EQ(recorder->getCalls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(recorder->getCalls()[i].kind, expected[i]) << i;
    EXPECT_EQ(recorder->getCalls()[0].file, "bgm.mp3");
    EXPECT_TRUE(recorder->getCalls()[0].loop);
    EXPECT_EQ(audio->getEffectsVolume(), 0.5f);
    // The audio engine is shared by the whole program, so the recorder is taken out again.
    audio->setBackend(nullptr);
}

TEST(RandomTest, TheSameSeedGivesTheSameDrawsWithinTheirBounds) {
    Random& random = Random::getInstance();
    // Seeds the shared generator again before drawing, so each series depends on its seed alone
    // and not on earlier draws.
    const auto draws = [&random](uint32_t seed) {
        random.seed(seed);
        std::vector<int64_t> drawn;
        for (int i = 0; i < 50; ++i)
            drawn.push_back(random.nextInt(0, 2147483647));
        return drawn;
    };
    const std::vector<int64_t> first = draws(7);
    EXPECT_EQ(draws(7), first);
    EXPECT_NE(draws(8), first);

    struct Case {
        int64_t low, high;
    };
    // The pair 5 and 2 has its bounds reversed. The larger bound is then 5 as well, so the checks
    // let only 5 through: a reversed range answers its low value.
    const Case cases[] = {{0, 0}, {-3, 3}, {5, 2}, {0, 2147483647}};
    for (const Case& c : cases) {
        for (int i = 0; i < 100; ++i) {
            const int64_t value = random.nextInt(c.low, c.high);
            EXPECT_GE(value, c.low) << c.low << ".." << c.high;
            EXPECT_LE(value, std::max(c.low, c.high)) << c.low << ".." << c.high;
        }
    }
    EXPECT_EQ(random.nextInt(5, 2), 5);
    // A count of 0 answers 0 although no such element exists, so callers must test for an empty
    // collection before they use the index.
    EXPECT_EQ(random.nextIndex(0), 0u);
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(random.nextIndex(3), 3u);
}
