// The engine log: UTF-8 lines to stderr, and a hook through which tests read every line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// printf-style; one call is one line (a trailing newline is added when missing).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(std::string_view line);
// Several lines at once, each ended by a newline (the last one may lack it): written together,
// the hook still seeing each line alone.
void logLines(std::string_view lines);

// Receives every line after it is written. Pass nullptr to remove. Returns the previous hook.
using LogHook = std::function<void(const std::string& line)>;
LogHook setLogHook(LogHook hook);

// Silences stderr output (the hook still sees every line); tests use it to keep output short.
void setLogToStderr(bool enabled);

}  // namespace engine
