// Background work in serial queues: each queue runs its tasks one at a time, in the order they
// were given, on a thread of its own, and reports each finished task on the engine's main thread.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

class AsyncTaskPool {
public:
    enum class TaskType {
        TASK_IO,       // file reads and writes
        TASK_NETWORK,  // transfers
        TASK_OTHER,    // everything else
    };
    static constexpr std::size_t kQueueCount = 3;

    static AsyncTaskPool* getInstance();

    // Runs `task` on the queue of `type` after every task given to it before; `finished`, when
    // set, then runs on the main thread, after the reports of those earlier tasks.
    void enqueue(TaskType type, std::function<void()> task, std::function<void()> finished = {});

    // Blocks until every task given so far has run and posted its report (tests, tools and
    // shut-down); the reports run with the main thread's next frame.
    void waitForQueuedTasks();

    ~AsyncTaskPool();
    AsyncTaskPool(const AsyncTaskPool&) = delete;
    AsyncTaskPool& operator=(const AsyncTaskPool&) = delete;

private:
    AsyncTaskPool() = default;

    class Queue {
    public:
        ~Queue();
        void enqueue(std::function<void()> task, std::function<void()> finished);
        void waitUntilIdle();

    private:
        struct Task {
            std::function<void()> run;
            std::function<void()> finished;
        };
        void loop();

        std::mutex mutex_;
        std::condition_variable changed_;
        std::deque<Task> tasks_;
        bool running_ = false;  // a task is being run
        bool stopping_ = false;
        std::thread thread_;
    };

    std::array<Queue, kQueueCount> queues_;
};

}  // namespace engine
