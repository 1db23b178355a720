// The two download roads of the zip road against the test server: the HTTP request and the
// progress-reporting downloader, with 404s, empty bodies, slow, stalled and cut-off responses,
// and the log lines each leaves.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DownloadManager.h"
#include "HttpAccessManager.h"
#include "NetworkFixture.h"
#include "TransferBounds.h"
#include "engine/base/Value.h"
#include "engine/event/EventCustom.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

using network_test::Completion;
using network_test::NetworkTest;

namespace {

using Download = void (*)(const std::string&, const std::string&, HttpAccessManager::Completion);

// Records, beside the completion callbacks, two custom events: unpack events are counted and
// progress values kept in order of arrival. gtest makes a new object for each test, so both
// records start empty.
class DownloadRoadTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->addCustomEventListener("httpsunzip", [this](engine::EventCustom*) { ++unzips_; });
        // A payload that is missing or not a float is kept as -1, which no percentage can be, so a
        // malformed event still leaves a trace.
        events->addCustomEventListener("downloadProgress", [this](engine::EventCustom* event) {
            auto* value = static_cast<engine::Value*>(event->getUserData());
            progress_.push_back(value && value->getType() == engine::Value::Type::FLOAT ? value->asFloat()
                                                                                        : -1);
        });
    }

    // Starts one download and steps frames until it answers. The returned Completion shares its
    // results with the callback, so an answer that comes after the return is still counted in it.
    Completion download(Download road, const std::string& url) {
        Completion completion;
        road(url, outputDir_, completion.callback());
        EXPECT_TRUE(waitFor(completion)) << url << ": no completion";
        return completion;
    }

    int unzips_ = 0;
    std::vector<float> progress_;
};

struct Case {
    const char* name;
    const char* route;
    const char* archive;
    bool ok;
    int unzips;
};

// A response that fails before unpacking must cause no unpack event; the corrupt archive arrives
// whole, so it causes one and still answers false. An empty archive name leaves only the route in
// the URL.
const Case cases[] = {
    {"whole", "files", "nested.zip", true, 1},
    {"slow", "slow", "nested.zip", true, 1},
    {"no length", "unknown", "nested.zip", true, 1},
    {"404", "files", "no-such.zip", false, 0},
    {"empty body", "empty", "", false, 0},
    {"cut off", "cut", "nested.zip", false, 0},
    {"corrupt archive", "files", "corrupt.zip", false, 1},
};

}  // namespace

TEST_F(DownloadRoadTest, BothRoadsAnswerOnceForEachKindOfResponse) {
    const std::pair<const char*, Download> roads[] = {{"request", HttpAccessManager::downloadZip},
                                                      {"downloader", HttpAccessManager::downloadZipp}};
    // Kept to the end: a later download must not make an earlier one answer again.
    std::vector<std::pair<std::string, Completion>> answered;
    for (const auto& [roadName, road] : roads) {
        for (const Case& c : cases) {
            // The counter runs on through the whole test, so it starts afresh for each case.
            unzips_ = 0;
            const Completion completion = download(road, server().url(c.route, c.archive));
            answered.emplace_back(std::string(roadName) + " " + c.name, completion);
            EXPECT_EQ(completion.count(), 1) << roadName << " " << c.name;
            EXPECT_EQ(completion.result(), c.ok) << roadName << " " << c.name;
            EXPECT_TRUE(completion.onMainThreadOnly()) << roadName << " " << c.name;
            EXPECT_EQ(unzips_, c.unzips) << roadName << " " << c.name;
        }
    }
    // Frames go on for a while after the last case, so a late second answer to one of the 14
    // downloads (2 roads, 7 cases) can still be counted.
    runFor(0.2);
    for (const auto& [name, completion] : answered)
        EXPECT_EQ(completion.count(), 1) << name << ", at the end";
}

TEST_F(DownloadRoadTest, StalledTransferFailsAfterTheStallTime) {
    engine::Settings::getInstance()->set(TransferBounds::kStallTimeoutKey, "1");
    for (Download road : {HttpAccessManager::downloadZip, HttpAccessManager::downloadZipp}) {
        const Completion completion = download(road, server().url("stall", "nested.zip"));
        EXPECT_EQ(completion.count(), 1);
        EXPECT_FALSE(completion.result());
    }
}

TEST_F(DownloadRoadTest, ArchiveLargerThanTheBoundIsNotDownloaded) {
    engine::Settings::getInstance()->set(TransferBounds::kUnzipMaxBytesKey, "100");
    for (Download road : {HttpAccessManager::downloadZip, HttpAccessManager::downloadZipp}) {
        const Completion completion = download(road, server().url("files", "nested.zip"));
        EXPECT_FALSE(completion.result());
        EXPECT_EQ(unzips_, 0);
    }
}

TEST_F(DownloadRoadTest, ProgressIsThePercentageOfTheLength) {
    // 1024 bytes in four pieces: 25, 50, 75 and 100 percent.
    {
        std::ofstream out(archivePath("kilo.bin"), std::ios::binary);
        out << std::string(1024, 'k');
    }
    const Completion completion = download(HttpAccessManager::downloadZipp, server().url("slow", "kilo.bin"));
    EXPECT_FALSE(completion.result());  // not an archive
    ASSERT_FALSE(progress_.empty());
    // Half-way is 512 / 1024 * 100, exact in a float, so it can be searched for by equality. Equal
    // neighbours pass is_sorted below, so a percentage may repeat but not fall.
    EXPECT_NE(std::find(progress_.begin(), progress_.end(), 50.0f), progress_.end());
    EXPECT_EQ(progress_.back(), 100.0f);
    EXPECT_TRUE(std::is_sorted(progress_.begin(), progress_.end()));
}

TEST_F(DownloadRoadTest, UnknownLengthPostsNoPercentage) {
    const Completion completion =
        download(HttpAccessManager::downloadZipp, server().url("unknown", "nested.zip"));
    EXPECT_TRUE(completion.result());
    // Even a malformed event would have left its -1 here, so an empty list means that no progress
    // event came.
    EXPECT_TRUE(progress_.empty());
}

TEST_F(DownloadRoadTest, ReplacedDownloadStillAnswersFalse) {
    Completion first;
    Completion second;
    // Each download gets its own folder, so anything the replaced one unpacked would show in
    // first/. listTree also answers an empty list when that folder was never made.
    HttpAccessManager::downloadZipp(server().url("slow", "nested.zip"), outputDir_ + "first/",
                                    first.callback());
    HttpAccessManager::downloadZipp(server().url("files", "folders.zip"), outputDir_ + "second/",
                                    second.callback());
    ASSERT_TRUE(waitFor(second));
    runFor(1.0);  // the replaced transfer would have ended by now
    EXPECT_EQ(first.count(), 1);
    EXPECT_FALSE(first.result());
    EXPECT_EQ(second.count(), 1);
    EXPECT_TRUE(second.result());
    EXPECT_EQ(listTree(outputDir_ + "first/"), std::vector<std::string>{});
}

TEST_F(DownloadRoadTest, CancelledDownloadAnswersFalseOnce) {
    Completion completion;
    HttpAccessManager::downloadZipp(server().url("slow", "nested.zip"), outputDir_, completion.callback());
    // No frame has run yet: the downloader must count as busy as soon as downloadZipp returns, and
    // as idle as soon as cancelDownload does, without waiting for the callback.
    EXPECT_TRUE(DownloadManager::getInstance()->isDownloading());
    DownloadManager::getInstance()->cancelDownload();
    EXPECT_FALSE(DownloadManager::getInstance()->isDownloading());
    ASSERT_TRUE(waitFor(completion));
    // Time for the slow response to run out, in case it brings a second answer.
    runFor(1.0);
    EXPECT_EQ(completion.count(), 1);
    EXPECT_FALSE(completion.result());
}

TEST_F(DownloadRoadTest, DownloaderIsIdleAfterASuccess) {
    const Completion completion =
        download(HttpAccessManager::downloadZipp, server().url("files", "folders.zip"));
    EXPECT_TRUE(completion.result());
    EXPECT_FALSE(DownloadManager::getInstance()->isDownloading());
}

TEST_F(DownloadRoadTest, HttpRoadLogsEachStep) {
    const std::string url = server().url("files", "folders.zip");
    const std::string out = outputDir_;
    EXPECT_TRUE(download(HttpAccessManager::downloadZip, url).result());
    // The request and the unpack task, then the writes on the I/O queue beside it.
    EXPECT_TRUE(loggedInOrder({
        "ダウンロードしているので、ダウンロード中の通知を発行",
        "出力先" + out + " url" + url,
        "ダウンロードサイズを表示します0",
        "ダウンロードの成功有無を確認1",
        "出力先がないので、生成しておきます。" + out,
        "ダウンロードしたzipファイルはsub/",
        "ディレクトリを作成する",
        "ダウンロードしたzipファイルはsub/inner.txt",
        "pushToWriteFile: " + out + "sub/inner.txt",
        "ダウンロードしたzipファイルはtop.txt",
        "pushToWriteFile: " + out + "top.txt",
        "pushToWriteFile: ",
    }));
    EXPECT_TRUE(loggedInOrder({
        "pushToWriteFile: " + out + "sub/inner.txt",
        "endOfWriteFile: " + out + "sub/inner.txt",
        "endOfWriteFile: " + out + "top.txt",
    }));

    app_.logs().clear();
    EXPECT_FALSE(download(HttpAccessManager::downloadZip, server().url("files", "no-such.zip")).result());
    EXPECT_TRUE(loggedInOrder(
        {"ダウンロードしているので、ダウンロード中の通知を発行", "ダウンロードの成功有無を確認0"}));
}

TEST_F(DownloadRoadTest, DownloaderRoadLogsEachStep) {
    const std::string url = server().url("files", "folders.zip");
    const std::string out = outputDir_;
    const std::string size = std::to_string(archiveBytes("folders.zip").size());
    EXPECT_TRUE(download(HttpAccessManager::downloadZipp, url).result());
    // The download on the main thread, then the unpack task on the I/O queue.
    EXPECT_TRUE(loggedInOrder({
        "ダウンロードしているので、ダウンロード中の通知を発行",
        "download started",
        "download progress 100%   " + size + "/" + size,
        "downloaded success[" + out + "]",
        "出力先がないので、生成しておきます。" + out,
        "canceling download...",
        "キャンセルした時のストレージパス[]",
    }));
    EXPECT_TRUE(loggedInOrder({
        "出力先がないので、生成しておきます。" + out,
        "ダウンロードしたzipファイルはsub/",
        "ディレクトリを作成する",
        "ダウンロードしたzipファイルはsub/inner.txt",
        "pushToWriteFile: " + out + "sub/inner.txt",
        "endOfWriteFile: " + out + "sub/inner.txt",
        "ダウンロードしたzipファイルはtop.txt",
        "pushToWriteFile: " + out + "top.txt",
        "endOfWriteFile: " + out + "top.txt",
        "pushToWriteFile: ",
        "チェックを完了しました。*",
        "読み込みが完了しました",
    }));

    app_.logs().clear();
    EXPECT_FALSE(download(HttpAccessManager::downloadZipp, server().url("files", "no-such.zip")).result());
    EXPECT_TRUE(loggedInOrder({"download started", "downloading error HTTP status 404,,エラーコード-2"}));
}
