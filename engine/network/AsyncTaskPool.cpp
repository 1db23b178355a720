#include "engine/network/AsyncTaskPool.h"

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace engine {

AsyncTaskPool* AsyncTaskPool::getInstance() {
    static AsyncTaskPool pool;
    return &pool;
}

AsyncTaskPool::~AsyncTaskPool() = default;

void AsyncTaskPool::enqueue(TaskType type, std::function<void()> task, std::function<void()> finished) {
    queues_[static_cast<std::size_t>(type)].enqueue(std::move(task), std::move(finished));
}

void AsyncTaskPool::waitForQueuedTasks() {
    // A task may queue more work on another queue: go round until all are idle at once.
    for (int round = 0; round < 2; ++round) {
        for (Queue& queue : queues_)
            queue.waitUntilIdle();
    }
}

AsyncTaskPool::Queue::~Queue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void AsyncTaskPool::Queue::enqueue(std::function<void()> task, std::function<void()> finished) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back({std::move(task), std::move(finished)});
        // Started on first use, so that a program that never queues work has no thread.
        if (!thread_.joinable())
            thread_ = std::thread([this] { loop(); });
    }
    changed_.notify_all();
}

void AsyncTaskPool::Queue::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void AsyncTaskPool::Queue::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        // Work queued before shut-down still runs: it may be the last write of an archive.
        if (tasks_.empty())
            return;
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        lock.unlock();
        if (task.run)
            task.run();
        if (task.finished)
            Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(task.finished));
        task = {};
        lock.lock();
        running_ = false;
        changed_.notify_all();
    }
}

}  // namespace engine
