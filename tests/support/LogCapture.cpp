/*
 * While a capture lives, the engine's log hook appends lines to it under a mutex, so logging and
 * reading may happen on different threads.
 */
#include "tests/support/LogCapture.h"

namespace testing_support {

LogCapture::LogCapture() {
    previous_ = engine::setLogHook([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    // The hook holds a pointer to this object, so it must go now. Nested captures have to end in
    // reverse order.
    engine::setLogHook(previous_);
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& fragment) const {
    return count(fragment) > 0;
}

int LogCapture::count(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    int found = 0;
    for (const auto& line : lines_) {
        if (line.find(fragment) != std::string::npos) ++found;
    }
    return found;
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace testing_support
