// Downloads into memory with progress, on worker threads through libcurl. The handlers run on
// the main thread; destroying the downloader (also from inside one of its handlers) cancels
// its transfers, and no handler of it runs afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/network/CurlTransfer.h"

namespace engine {

struct DownloadTask {
    std::string identifier;
    std::string requestURL;
    // Where a file task stores its data; empty for a task into memory.
    std::string storagePath;
};

class Downloader {
public:
    // Failures: the transfer itself, or a response whose status is not 2xx.
    static constexpr int kErrorNetwork = -1;
    static constexpr int kErrorHttpStatus = -2;

    using SuccessHandler = std::function<void(const DownloadTask& task, std::vector<unsigned char>& data)>;
    // bytesReceived is what arrived since the previous report; totalBytesExpected is -1 while
    // the length is unknown.
    using ProgressHandler = std::function<void(const DownloadTask& task, int64_t bytesReceived,
                                               int64_t totalBytesReceived, int64_t totalBytesExpected)>;
    using ErrorHandler = std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal,
                                            const std::string& errorText)>;

    Downloader();
    explicit Downloader(const TransferLimits& limits);
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    SuccessHandler onDataTaskSuccess;
    ProgressHandler onTaskProgress;
    ErrorHandler onTaskError;

    // Starts downloading url into memory. Call on the main thread.
    std::shared_ptr<const DownloadTask> createDownloadDataTask(const std::string& url,
                                                               const std::string& identifier = "");

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    TransferLimits limits_;
};

}  // namespace engine
