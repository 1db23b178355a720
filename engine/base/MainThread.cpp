/*
 * Keeps the marked thread's id in one atomic that any thread may read; a default id, which no
 * running thread has, means unmarked.
 */
#include "engine/base/MainThread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {

std::atomic<std::thread::id>& mainThread() {
    static std::atomic<std::thread::id> id{};
    return id;
}

}  // namespace

void markMainThread() {
    mainThread().store(std::this_thread::get_id());
}

bool isMainThread() {
    const std::thread::id main = mainThread().load();
    return main == std::thread::id() || main == std::this_thread::get_id();
}

}  // namespace engine
