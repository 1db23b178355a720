/*
 * Keeps one process-wide handler behind a mutex and reports failures to it after logging them.
 * With no handler the process aborts; with one, control returns to the failed assertion unless the
 * handler throws.
 */
#include "engine/base/Assert.h"

#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex& handlerMutex() {
    static std::mutex mutex;
    return mutex;
}

AssertHandler& installedHandler() {
    static AssertHandler handler;
    return handler;
}

}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    std::lock_guard lock(handlerMutex());
    // After the swap the parameter holds the previous handler, ready to return.
    std::swap(installedHandler(), handler);
    return handler;
}

void assertionFailed(const char* file, int line, const std::string& message) {
    AssertHandler handler;
    {
        // Copied under the lock but called outside it, so a handler may itself install another or
        // assert without deadlock.
        std::lock_guard lock(handlerMutex());
        handler = installedHandler();
    }
    log("Assert failed: %s:%d: %s", file ? file : "?", line, message.c_str());
    if (handler) {
        handler(AssertionFailure{file ? file : "", line, message});
        return;
    }
    std::abort();
}

}  // namespace engine
