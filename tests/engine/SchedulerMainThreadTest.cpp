#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"

// Work handed to the main thread runs at once there and waits for the next frame elsewhere.
TEST(SchedulerMainThreadTest, RunsAtOnceOnTheMainThreadAndPostsFromOthers) {
    engine::Scheduler scheduler;  // made here: this thread is its main thread
    std::vector<std::string> ran;
    bool workerIsMain = true;

    scheduler.runOnMainThread([&] { ran.push_back("main"); });
    EXPECT_EQ(ran, std::vector<std::string>{"main"});

    std::thread worker([&] {
        workerIsMain = scheduler.isMainThread();
        scheduler.runOnMainThread([&] { ran.push_back("worker"); });
    });
    worker.join();
    EXPECT_TRUE(scheduler.isMainThread());
    EXPECT_FALSE(workerIsMain);
    EXPECT_EQ(ran, std::vector<std::string>{"main"}) << "work from another thread ran before the frame";

    scheduler.runFunctionsPostedToMainThread();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"}));
    scheduler.runOnMainThread(nullptr);  // nothing to run is no work
    scheduler.runFunctionsPostedToMainThread();
    EXPECT_EQ(ran.size(), 2u);
}
