/*
 * Runs an HTTP GET to its end on the calling thread, and keeps the background threads that such
 * work can run on. performGet lends libcurl a TransferState from its own stack; through it
 * writeBody fills the result and reportProgress passes figures on, and either callback can abort
 * the transfer by its return value. The processEnding flag ties the two halves together: the
 * destructor of the thread list sets it, so running transfers give up and their threads can be
 * joined.
 */
#include "engine/network/CurlTransfer.h"

#include <curl/curl.h>

#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {

namespace {

// Borrows everything it points to, which holds because curl_easy_perform returns only after the
// last callback.
struct TransferState {
    const TransferLimits* limits;
    const std::atomic<bool>* cancelled;
    const TransferProgress* progress;
    std::vector<uint8_t>* body;
    // Tells a body over the bound from a cancellation, as writeBody returns 0 for both.
    bool tooLarge = false;
    // No real count is negative, so the first call reports even 0 bytes.
    int64_t lastReported = -2;
};

// Set when the process ends: transfers still running stop within a second instead of holding
// the exit until they finish or stall out.
std::atomic<bool> processEnding = false;

bool isCancelled(const TransferState& state) {
    return processEnding.load() || (state.cancelled && state.cancelled->load());
}

size_t writeBody(char* data, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t bytes = size * count;
    // Returning fewer bytes than were handed over makes curl fail the transfer.
    if (isCancelled(state))
        return 0;
    const uint64_t bound = state.limits->maxBodyBytes;
    // Tested before appending, so the body never passes the bound: with 8 bytes held and a bound
    // of 10, 2 more fit but 3 stop the transfer.
    if (bound > 0 && state.body->size() + bytes > bound) {
        state.tooLarge = true;
        return 0;
    }
    state.body->insert(state.body->end(), data, data + bytes);
    return bytes;
}

int reportProgress(void* user, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t) {
    auto& state = *static_cast<TransferState*>(user);
    if (isCancelled(state))
        return 1;
    // curl also calls this when nothing new has arrived; such repeats are dropped. It gives 0 for
    // an unknown length, which becomes -1.
    if (*state.progress && received != state.lastReported) {
        state.lastReported = received;
        (*state.progress)(received, expected > 0 ? expected : -1);
    }
    return 0;
}

}  // namespace

TransferResult performGet(const std::string& url, const TransferLimits& limits,
                          const std::atomic<bool>* cancelled, const TransferProgress& progress) {
    // Several workers may arrive here at once; the others wait until the global set-up is done.
    static std::once_flag initialised;
    std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    TransferResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = "the HTTP client could not start";
        return result;
    }
    TransferState state{&limits, cancelled, &progress, &result.body};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Keeps curl from using signals for timeouts, which is unsafe with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallTimeoutSeconds);
    // Lets curl refuse a body by its announced length; writeBody holds the bound when none is
    // announced.
    if (limits.maxBodyBytes > 0)
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    // Must come before the cleanup, which frees the handle.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.statusCode);
    curl_easy_cleanup(curl);

    result.curlCode = static_cast<int>(code);
    if (code != CURLE_OK) {
        // The size is tested first, so a transfer that broke the bound says so even if it was
        // cancelled meanwhile.
        if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            result.error = "the response is larger than " + std::to_string(limits.maxBodyBytes) + " bytes";
        else if (isCancelled(state))
            result.error = "cancelled";
        else
            result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    } else if (result.statusCode < 200 || result.statusCode > 299) {
        // curlCode stays 0 here, by which the downloader tells a bad status from a failed
        // transfer.
        result.error = "HTTP status " + std::to_string(result.statusCode);
    } else {
        result.succeeded = true;
    }
    // Drops a partial body or the page sent with an error status.
    if (!result.succeeded)
        result.body.clear();
    return result;
}

namespace {

class TransferThreads {
public:
    ~TransferThreads() {
        // Set before joining, or the joins would wait for whole transfers.
        processEnding = true;
        std::list<Worker> all;
        {
            std::lock_guard lock(mutex_);
            all.swap(workers_);
        }
        for (Worker& worker : all)
            worker.thread.join();
    }

    void start(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        // The flag is set after the work returns, so these joins hardly wait while the lock is
        // held.
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
        auto finished = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([work = std::move(work), finished] {
                                work();
                                finished->store(true);
                            }),
                            finished});
    }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex mutex_;
    std::list<Worker> workers_;
};

}  // namespace

// An exception must not leave work, since it would end the process.
void runTransferInBackground(std::function<void()> work) {
    // Built on the first call and destroyed at process exit, which is when the remaining threads
    // are joined.
    static TransferThreads threads;
    threads.start(std::move(work));
}

}  // namespace engine
