// What the ad kits' stand-ins share: every request kept as one text line ("name|argument|...")
// for the tests and logged for the player, and one delegate per app id. Safe from any thread.
// Only the latest requests are kept: the runner plays for hours and never drains them.
#pragma once

#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace Adfurikun {

template <class Delegate>
class KitRegistry {
public:
    static constexpr std::size_t KEPT_REQUESTS = 1024;

    static std::string text(const char* value) { return value ? value : "null"; }

    explicit KitRegistry(const char* kitName) : kitName_(kitName) {}

    void record(const std::string& line) {
        engine::log("%s: %s", kitName_, line.c_str());
        std::lock_guard lock(mutex_);
        if (requests_.size() == KEPT_REQUESTS)
            requests_.pop_front();
        requests_.push_back(line);
    }

    // The requests since the last drain (the latest KEPT_REQUESTS of them), oldest first.
    std::vector<std::string> drain() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> drained(std::make_move_iterator(requests_.begin()),
                                         std::make_move_iterator(requests_.end()));
        requests_.clear();
        return drained;
    }

    void setDelegate(const char* appId, Delegate* delegate) {
        std::lock_guard lock(mutex_);
        delegates_[text(appId)] = delegate;
    }

    Delegate* findDelegate(const char* appId) {
        std::lock_guard lock(mutex_);
        const auto found = delegates_.find(text(appId));
        return found == delegates_.end() ? nullptr : found->second;
    }

    void reset() {
        std::lock_guard lock(mutex_);
        requests_.clear();
        delegates_.clear();
    }

private:
    const char* kitName_;
    std::mutex mutex_;
    std::deque<std::string> requests_;
    std::map<std::string, Delegate*> delegates_;
};

}  // namespace Adfurikun
