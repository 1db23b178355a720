// One download into memory at a time, around the engine's downloader. A download that another
// start replaces, or that is cancelled before it ended, still reports: its error handler runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/Downloader.h"

class DownloadManager {
public:
    // The error code a replaced or cancelled download reports.
    static constexpr int kErrorCancelled = -3;

    static DownloadManager* getInstance();

    void startDownload(const std::string& url, engine::Downloader::SuccessHandler onSuccess,
                       engine::Downloader::ProgressHandler onProgress,
                       engine::Downloader::ErrorHandler onError);
    void cancelDownload();
    bool isDownloading() const { return downloading; }

private:
    DownloadManager() = default;
    void init();
    // Tells the current download's caller that it will not end on its own.
    void reportUnfinished(const char* reason);

    bool downloading = false;
    std::unique_ptr<engine::Downloader> downloader;
    std::shared_ptr<const engine::DownloadTask> task;
    // The current download's error handler, and whether it has ended (success or error).
    engine::Downloader::ErrorHandler onError_;
    std::shared_ptr<bool> ended_;
};
