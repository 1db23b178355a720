// The engine assertion: by default it logs and stops the process, as on the device.
// Tests install a handler that records the failure and throws, so the caller's road can be checked.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct AssertionFailure {
    std::string file;
    int line = 0;
    std::string message;
};

using AssertHandler = std::function<void(const AssertionFailure& failure)>;

// Returns the previous handler; nullptr restores the default (log, then abort).
AssertHandler setAssertHandler(AssertHandler handler);

// Reports a failed assertion naming a source path and line. Returns only when the installed
// handler returns (the default never does).
void assertionFailed(const char* file, int line, const std::string& message);

}  // namespace engine

#define ENGINE_ASSERT(condition, message)                                   \
    do {                                                                    \
        if (!(condition)) {                                                 \
            ::engine::assertionFailed(__FILE__, __LINE__, (message));       \
        }                                                                   \
    } while (false)
