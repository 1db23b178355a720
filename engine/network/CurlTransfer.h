// One HTTP GET through libcurl, run to its end on the calling (worker) thread: the body into
// memory, bounded in size and in stalled time, with progress reports and cancellation. Shared by
// the HTTP client and the downloader; nothing here touches engine objects.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TransferLimits {
    long connectTimeoutSeconds = 30;
    // The transfer fails when fewer than one byte a second arrived for this long.
    long stallTimeoutSeconds = 60;
    // Largest body accepted; 0 for no bound.
    uint64_t maxBodyBytes = 0;
};

struct TransferResult {
    bool succeeded = false;  // the transfer ended and the status is 2xx
    long statusCode = 0;     // 0 when no response came
    int curlCode = 0;
    std::string error;  // empty when succeeded
    std::vector<uint8_t> body;
};

// totalReceived and expected count body bytes; expected is -1 while the length is unknown.
using TransferProgress = std::function<void(int64_t totalReceived, int64_t expected)>;

// Only http and https are spoken, redirects included: a link from outside cannot reach local
// files or other protocols. `cancelled` (may be null) stops the transfer when it turns true.
TransferResult performGet(const std::string& url, const TransferLimits& limits,
                          const std::atomic<bool>* cancelled, const TransferProgress& progress);

// Runs `work` on a thread of its own. Finished threads are joined at the next start; those still
// running are joined when the process ends.
void runTransferInBackground(std::function<void()> work);

}  // namespace engine
