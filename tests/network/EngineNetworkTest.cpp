// The engine's network layer on its own: the task pool's serial queues, the HTTP client and the
// downloader on their worker threads, and the zip reader's view of stored names.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "NetworkFixture.h"
#include "engine/base/Scheduler.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/network/Downloader.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/ZipReader.h"
#include "engine/scene/Director.h"

using engine::AsyncTaskPool;
using network_test::NetworkTest;

namespace {

class EngineNetworkTest : public NetworkTest {
protected:
    // Outcome of one request. A repeated callback would overwrite the other fields, but `calls`
    // gives it away.
    struct Answer {
        int calls = 0;
        bool succeeded = false;
        long code = 0;
        std::size_t bodySize = 0;
        bool onMainThread = true;
    };

    // Steps frames until the response callback has run, and fails the test when runUntil gives up
    // first. The callback holds its own share of the answer, so one that fires after the return
    // still writes to live memory.
    std::shared_ptr<Answer> get(const std::string& url) {
        auto answer = std::make_shared<Answer>();
        auto* request = new engine::HttpRequest();
        request->setUrl(url);
        request->setResponseCallback([answer](engine::HttpClient*, engine::HttpResponse* response) {
            ++answer->calls;
            answer->succeeded = response->isSucceed();
            answer->code = response->getResponseCode();
            answer->bodySize = response->getResponseData().size();
            answer->onMainThread = engine::Director::getInstance()->getScheduler()->isMainThread();
        });
        engine::HttpClient::getInstance()->sendImmediate(request);
        // Gives up the reference that `new` made. The callback is still to come, so from here the
        // request lives on the reference held by the client.
        request->release();
        EXPECT_TRUE(runUntil([answer] { return answer->calls > 0; })) << url;
        // A little longer, so a second callback can raise `calls` above 1 before the caller checks
        // it.
        runFor(0.05);
        return answer;
    }
};

}  // namespace

// Tasks write `ran` on a worker while their reports fill `reported` on the main thread. `ran` has
// no lock: it is read only after the 20th report, when no task is left to write it.
TEST_F(EngineNetworkTest, EachQueueRunsItsTasksInOrderAndReportsOnTheMainThread) {
    auto ran = std::make_shared<std::vector<int>>();
    auto reported = std::make_shared<std::vector<int>>();
    auto reportsOnMain = std::make_shared<bool>(true);
    // Tasks 0, 5, 10 and 15 sleep for 5 ms. With a second worker on this queue, task 1 could
    // finish while task 0 still sleeps, and the list would begin with 1.
    for (int i = 0; i < 20; ++i) {
        AsyncTaskPool::getInstance()->enqueue(
            AsyncTaskPool::TaskType::TASK_IO,
            [ran, i] {
                // Later tasks must wait for this one, however long it takes.
                if (i % 5 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ran->push_back(i);
            },
            [reported, reportsOnMain, i] {
                *reportsOnMain =
                    *reportsOnMain && engine::Director::getInstance()->getScheduler()->isMainThread();
                reported->push_back(i);
            });
    }
    ASSERT_TRUE(runUntil([reported] { return reported->size() == 20; }));
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    EXPECT_EQ(*ran, expected);
    EXPECT_EQ(*reported, expected);
    EXPECT_TRUE(*reportsOnMain);
}

TEST_F(EngineNetworkTest, QueuesRunBesideEachOther) {
    // A task on one queue waits for a task on another: one thread for both would never end.
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto waited = std::make_shared<std::atomic<bool>>(false);
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_OTHER, [released, waited] {
        // The limit turns a pool with one shared thread into a failed check instead of a hang: the
        // wait ends after 5 seconds with `released` still false, and that is what gets stored.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!released->load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        waited->store(released->load());
    });
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO,
                                          [released] { released->store(true); });
    // `waited` is settled only once the first task has ended, so this must come before the check.
    AsyncTaskPool::getInstance()->waitForQueuedTasks();
    EXPECT_TRUE(waited->load());
}

TEST_F(EngineNetworkTest, HttpClientAnswersOnTheMainThread) {
    struct Case {
        const char* name;
        std::string url;
        bool succeeded;
        long code;
        std::size_t bodySize;
    };
    const std::size_t archiveSize = archiveBytes("folders.zip").size();
    // A status of 200 is not enough: the cut-off transfer has it, yet fails and hands over no
    // partial body, while a complete empty body succeeds. Code 0 stands for no HTTP answer at all:
    // the file URL must be refused although the file exists, and nothing is expected to listen on
    // port 1.
    const Case cases[] = {
        {"whole", server().url("files", "folders.zip"), true, 200, archiveSize},
        {"404 without a body", server().url("files", "missing.zip"), false, 404, 0},
        {"cut off", server().url("cut", "folders.zip"), false, 200, 0},
        {"empty", server().url("empty"), true, 200, 0},
        {"not http", "file://" + archivePath("folders.zip"), false, 0, 0},
        {"nobody listening", "http://127.0.0.1:1/", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto answer = get(c.url);
        EXPECT_EQ(answer->calls, 1) << c.name;
        EXPECT_EQ(answer->succeeded, c.succeeded) << c.name;
        EXPECT_EQ(answer->code, c.code) << c.name;
        EXPECT_EQ(answer->bodySize, c.bodySize) << c.name;
        EXPECT_TRUE(answer->onMainThread) << c.name;
    }
}

TEST_F(EngineNetworkTest, DestroyedDownloaderCallsNoHandler) {
    auto calls = std::make_shared<int>(0);
    {
        engine::Downloader downloader;
        downloader.onDataTaskSuccess = [calls](const engine::DownloadTask&, std::vector<unsigned char>&) {
            ++*calls;
        };
        downloader.onTaskError = [calls](const engine::DownloadTask&, int, int, const std::string&) {
            ++*calls;
        };
        downloader.onTaskProgress = [calls](const engine::DownloadTask&, int64_t, int64_t, int64_t) {
            ++*calls;
        };
        downloader.createDownloadDataTask(server().url("slow", "nested.zip"));
        runFor(0.1);
    }
    // Progress may have been reported during the first 0.1 seconds, so the count is compared with
    // its value just after destruction, not with 0. The frames that follow give anything still
    // queued the chance to fire.
    const int before = *calls;
    runFor(1.2);
    EXPECT_EQ(*calls, before);
}

TEST_F(EngineNetworkTest, DownloaderMayBeDestroyedInsideItsOwnHandler) {
    auto downloader = std::make_unique<engine::Downloader>();
    auto succeeded = std::make_shared<int>(0);
    downloader->onDataTaskSuccess = [&downloader, succeeded](const engine::DownloadTask& task,
                                                             std::vector<unsigned char>& data) {
        // Destroys the object whose handler is running. The lines below still use the captured
        // counter, so the downloader has to keep the handler itself alive for the call, not only
        // its arguments.
        downloader.reset();
        // The task and the data stay valid until the handler returns.
        if (!task.requestURL.empty() && !data.empty())
            ++*succeeded;
    };
    downloader->createDownloadDataTask(server().url("files", "folders.zip"));
    // No error handler is set, so a failed download shows here as a timeout.
    ASSERT_TRUE(runUntil([succeeded] { return *succeeded > 0; }));
    EXPECT_EQ(downloader, nullptr);
}

TEST_F(EngineNetworkTest, DownloaderReportsFailuresWithTheirCodes) {
    engine::Downloader downloader;
    auto codes = std::make_shared<std::vector<std::pair<int, int>>>();
    downloader.onTaskError = [codes](const engine::DownloadTask&, int code, int internal,
                                     const std::string&) { codes->emplace_back(code, internal); };
    downloader.createDownloadDataTask(server().url("files", "missing.zip"));
    ASSERT_TRUE(runUntil([codes] { return !codes->empty(); }));
    // The first number tells the kind of failure, the second carries the HTTP status itself.
    EXPECT_EQ(codes->front(), std::make_pair(engine::Downloader::kErrorHttpStatus, 404));
}

TEST_F(EngineNetworkTest, ZipReaderShowsStoredNamesAndLinks) {
    struct Case {
        const char* archive;
        std::vector<std::string> names;
        std::vector<bool> links;
    };
    const Case cases[] = {
        {"nul.zip", {std::string("nul\0name.txt", 12), "kept.txt"}, {false, false}},
        {"link.zip", {"escape", "escape/through.txt", "kept.txt"}, {true, false, false}},
        {"folders.zip", {"sub/", "sub/inner.txt", "top.txt"}, {false, false, false}},
        {"zip64.zip", {"sub/", "sub/inner.txt", "top.txt"}, {false, false, false}},
    };
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = archiveBytes(c.archive);
        std::string error;
        const auto reader = engine::ZipReader::openFromMemory(bytes.data(), bytes.size(), error);
        ASSERT_TRUE(reader) << c.archive << ": " << error;
        std::vector<std::string> names;
        std::vector<bool> links;
        for (const auto& entry : reader->entries()) {
            names.push_back(entry.name);
            links.push_back(entry.isLink);
        }
        EXPECT_EQ(names, c.names) << c.archive;
        EXPECT_EQ(links, c.links) << c.archive;
    }
}

TEST_F(EngineNetworkTest, ZipReaderRefusesADirectoryThatDoesNotFitInTheBytes) {
    // libzip reads each of these by the real end record before the one the locator stands by.
    for (const char* archive : {"zip64wrap.zip", "zip64past.zip"}) {
        const std::vector<unsigned char> bytes = archiveBytes(archive);
        std::string error;
        EXPECT_FALSE(engine::ZipReader::openFromMemory(bytes.data(), bytes.size(), error)) << archive;
        EXPECT_EQ(error, "the central directory does not fit in the archive") << archive;
    }
}
