#include "tests/fuzz/targets/RunnerStack.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

void* runBody(void* body) {
    (*static_cast<const std::function<void()>*>(body))();
    return nullptr;
}

}  // namespace

void runOnRunnerStack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_t thread;
    // std::thread cannot be given a stack size.
    if (pthread_attr_init(&attributes) != 0 ||
        pthread_attr_setstacksize(&attributes, kRunnerStackBytes) != 0 ||
        pthread_create(&thread, &attributes, runBody, const_cast<std::function<void()>*>(&body)) != 0) {
        std::fprintf(stderr, "escape fuzz: cannot start a thread with the runner's stack\n");
        std::abort();
    }
    pthread_attr_destroy(&attributes);
    pthread_join(thread, nullptr);
}

}  // namespace fuzz
