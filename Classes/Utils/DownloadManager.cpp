#include "DownloadManager.h"

#include "TransferBounds.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace {

DownloadManager* instance = nullptr;

}  // namespace

DownloadManager* DownloadManager::getInstance() {
    if (!instance) {
        instance = new DownloadManager();
        instance->init();
    }
    return instance;
}

void DownloadManager::init() {
    downloading = false;
    downloader.reset();
    task.reset();
}

void DownloadManager::startDownload(const std::string& url, engine::Downloader::SuccessHandler onSuccess,
                                    engine::Downloader::ProgressHandler onProgress,
                                    engine::Downloader::ErrorHandler onError) {
    reportUnfinished("replaced by a newer download");

    downloader = std::make_unique<engine::Downloader>(TransferBounds::transferLimits());

    auto ended = std::make_shared<bool>(false);
    downloader->onDataTaskSuccess = [ended, onSuccess = std::move(onSuccess)](
                                        const engine::DownloadTask& finished,
                                        std::vector<unsigned char>& data) {
        *ended = true;
        if (onSuccess)
            onSuccess(finished, data);
    };
    downloader->onTaskProgress = std::move(onProgress);
    downloader->onTaskError = [ended, onError](const engine::DownloadTask& failed, int code, int internalCode,
                                               const std::string& text) {
        *ended = true;
        if (onError)
            onError(failed, code, internalCode, text);
    };
    onError_ = std::move(onError);
    ended_ = ended;
    task = downloader->createDownloadDataTask(url, "");
    downloading = true;
    engine::log("download started");
}

void DownloadManager::cancelDownload() {
    if (!downloading)
        return;
    engine::log("canceling download...");
    reportUnfinished("cancelled");
    // Read before the task is released below.
    const std::string storagePath = task ? task->storagePath : "";
    // Safe inside the downloader's own handler: it calls a copy of the handler.
    downloader.reset();
    task.reset();
    downloading = false;
    engine::log("キャンセルした時のストレージパス[%s]", storagePath.c_str());
}

void DownloadManager::reportUnfinished(const char* reason) {
    // downloading stays true after a success or error, so the flag is what stops a second report.
    if (!downloading || !ended_ || *ended_ || !task)
        return;
    *ended_ = true;
    // Reported in a later frame, so that the caller's completion never runs inside this call.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [onError = onError_, unfinished = *task, reason = std::string(reason)] {
            if (onError)
                onError(unfinished, kErrorCancelled, 0, reason);
        });
}
