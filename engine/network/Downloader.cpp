#include "engine/network/Downloader.h"

#include <atomic>
#include <mutex>

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace engine {

// What the workers and the posted reports share with the downloader. `owner` is touched on the
// main thread only; `cancelled` tells the workers to stop.
struct Downloader::Shared {
    Downloader* owner = nullptr;
    std::atomic<bool> cancelled = false;
};

namespace {

// Progress of one task, coalesced: the worker keeps only the latest figures and posts one report
// at a time, so a fast transfer cannot flood the main thread's queue.
struct ProgressSlot {
    std::mutex mutex;
    int64_t total = 0;
    int64_t expected = -1;
    bool posted = false;
    int64_t reported = 0;  // main thread only
};

Scheduler& mainThread() {
    return *Director::getInstance()->getScheduler();
}

}  // namespace

Downloader::Downloader() : Downloader(TransferLimits{}) {}

Downloader::Downloader(const TransferLimits& limits) : shared_(std::make_shared<Shared>()), limits_(limits) {
    shared_->owner = this;
}

Downloader::~Downloader() {
    shared_->owner = nullptr;
    shared_->cancelled = true;
}

std::shared_ptr<const DownloadTask> Downloader::createDownloadDataTask(const std::string& url,
                                                                       const std::string& identifier) {
    auto task = std::make_shared<const DownloadTask>(DownloadTask{identifier, url, ""});
    auto shared = shared_;
    auto slot = std::make_shared<ProgressSlot>();

    // Runs on the main thread: hands the latest figures to the owner's handler, if it still has one.
    auto postProgress = [shared, task, slot] {
        mainThread().performFunctionInMainThread([shared, task, slot] {
            int64_t total = 0;
            int64_t expected = -1;
            {
                std::lock_guard lock(slot->mutex);
                total = slot->total;
                expected = slot->expected;
                slot->posted = false;
            }
            if (!shared->owner || !shared->owner->onTaskProgress)
                return;
            const ProgressHandler handler = shared->owner->onTaskProgress;
            const int64_t received = total - slot->reported;
            slot->reported = total;
            handler(*task, received, total, expected);
        });
    };
    auto noteProgress = [slot, postProgress](int64_t total, int64_t expected) {
        {
            std::lock_guard lock(slot->mutex);
            slot->total = total;
            slot->expected = expected;
            if (slot->posted)
                return;
            slot->posted = true;
        }
        postProgress();
    };

    runTransferInBackground([shared, task, limits = limits_, slot, noteProgress] {
        TransferResult result = performGet(task->requestURL, limits, &shared->cancelled, noteProgress);
        if (shared->cancelled)
            return;
        // The last figures before the success, which curl may not have reported yet.
        if (result.succeeded) {
            int64_t expected = -1;
            {
                std::lock_guard lock(slot->mutex);
                expected = slot->expected;
            }
            noteProgress(static_cast<int64_t>(result.body.size()), expected);
        }
        mainThread().performFunctionInMainThread([shared, task, result = std::move(result)]() mutable {
            Downloader* owner = shared->owner;
            if (!owner)
                return;
            // Handlers are copied before the call: a handler may destroy the downloader.
            if (result.succeeded) {
                const SuccessHandler handler = owner->onDataTaskSuccess;
                if (handler)
                    handler(*task, result.body);
                return;
            }
            const ErrorHandler handler = owner->onTaskError;
            if (!handler)
                return;
            const bool statusFailure = result.curlCode == 0;
            handler(*task, statusFailure ? kErrorHttpStatus : kErrorNetwork,
                    statusFailure ? static_cast<int>(result.statusCode) : result.curlCode, result.error);
        });
    });
    return task;
}

}  // namespace engine
