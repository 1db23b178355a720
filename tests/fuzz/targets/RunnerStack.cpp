#include "tests/fuzz/targets/RunnerStack.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace fuzz {

namespace {

// The one thread of the runner's stack: takes a body, runs it, says it is done.
class RunnerStackThread {
public:
    RunnerStackThread() {
        pthread_attr_t attributes;
        pthread_t thread;
        // std::thread cannot be given a stack size.
        if (pthread_attr_init(&attributes) != 0 ||
            pthread_attr_setstacksize(&attributes, kRunnerStackBytes) != 0 ||
            pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0 ||
            pthread_create(&thread, &attributes, loop, this) != 0) {
            std::fprintf(stderr, "escape fuzz: cannot start a thread with the runner's stack\n");
            std::abort();
        }
        pthread_attr_destroy(&attributes);
    }

    void run(const std::function<void()>& body) {
        std::unique_lock lock(mutex_);
        body_ = &body;
        changed_.notify_all();
        changed_.wait(lock, [this] { return body_ == nullptr; });
    }

private:
    static void* loop(void* self) {
        auto& thread = *static_cast<RunnerStackThread*>(self);
        std::unique_lock lock(thread.mutex_);
        while (true) {
            thread.changed_.wait(lock, [&] { return thread.body_ != nullptr; });
            (*thread.body_)();
            thread.body_ = nullptr;
            thread.changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* body_ = nullptr;
};

}  // namespace

void runOnRunnerStack(const std::function<void()>& body) {
    // Never destroyed: the thread waits on it until the process ends.
    static RunnerStackThread* thread = new RunnerStackThread();
    thread->run(body);
}

}  // namespace fuzz
