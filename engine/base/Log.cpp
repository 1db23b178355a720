#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    LogHook hook;
    bool toStderr = true;
};

LogState& state() {
    static LogState instance;
    return instance;
}

}  // namespace

void logLine(std::string_view line) {
    std::string text(line);
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    LogHook hook;
    {
        std::lock_guard lock(state().mutex);
        if (state().toStderr) {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
        hook = state().hook;
    }
    // Called outside the lock so a hook may log in turn.
    if (hook) {
        hook(text);
    }
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    logLine(text);
}

LogHook setLogHook(LogHook hook) {
    std::lock_guard lock(state().mutex);
    std::swap(state().hook, hook);
    return hook;
}

void setLogToStderr(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

}  // namespace engine
