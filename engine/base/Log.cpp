#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // Shared, so that taking it for a call costs no copy of the function.
    std::shared_ptr<const LogHook> hook;
    bool toStderr = true;
};

LogState& state() {
    static LogState instance;
    return instance;
}

// Writes the text, one newline added when it lacks its last, and answers the hook to call.
std::shared_ptr<const LogHook> write(std::string_view text) {
    std::lock_guard lock(state().mutex);
    if (state().toStderr) {
        // One write: stderr is unbuffered, and the lines of another thread must not cut in.
        std::string out;
        out.reserve(text.size() + 1);
        out.append(text);
        if (out.empty() || out.back() != '\n')
            out += '\n';
        std::fwrite(out.data(), 1, out.size(), stderr);
    }
    return state().hook;
}

std::string_view withoutLastNewline(std::string_view text) {
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    return text;
}

}  // namespace

void logLine(std::string_view line) {
    line = withoutLastNewline(line);
    const std::shared_ptr<const LogHook> hook = write(line);
    // Called outside the lock so a hook may log in turn.
    if (hook && *hook)
        (*hook)(std::string(line));
}

void logLines(std::string_view lines) {
    if (lines.empty())
        return;
    lines = withoutLastNewline(lines);
    const std::shared_ptr<const LogHook> hook = write(lines);
    if (!hook || !*hook)
        return;
    std::string line;
    for (std::size_t start = 0;;) {
        const std::size_t end = lines.find('\n', start);
        line.assign(lines.substr(start, end - start));
        (*hook)(line);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
}

void log(const char* format, ...) {
    // Nearly every line fits here, formatted in one pass.
    char shortLine[512];
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(shortLine, sizeof shortLine, format, copy);
    va_end(copy);
    if (length < 0) {
        va_end(args);
        logLine({});
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof shortLine) {
        va_end(args);
        logLine(std::string_view(shortLine, static_cast<std::size_t>(length)));
        return;
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    logLine(text);
}

LogHook setLogHook(LogHook hook) {
    auto shared = hook ? std::make_shared<const LogHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(state().mutex);
    std::swap(state().hook, shared);
    return shared ? *shared : LogHook{};
}

void setLogToStderr(bool enabled) {
    std::lock_guard lock(state().mutex);
    state().toStderr = enabled;
}

}  // namespace engine
