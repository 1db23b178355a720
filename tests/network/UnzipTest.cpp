// Unpacking through the game's unpacker, on both of its roads: bytes handed over (the cloud
// bridge's road) and an HTTP response (the link road), with well-formed and hostile archives.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HttpAccessManager.h"
#include "NetworkFixture.h"
#include "TransferBounds.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"

using engine::AsyncTaskPool;
using network_test::Completion;
using network_test::NetworkTest;

namespace {

namespace fs = std::filesystem;

using Files = std::vector<std::string>;

enum class Road { Bytes, Http };

class UnzipTest : public NetworkTest {
protected:
    // Unpacks the archive into the output folder on the road; answers the completion.
    Completion unpack(const std::string& archive, Road road) {
        Completion completion;
        if (road == Road::Bytes) {
            std::vector<unsigned char> bytes = archiveBytes(archive);
            // Both roads read outputDir_ at the moment of the call, so a test redirects an archive
            // by assigning outputDir_ before it calls unpack.
            HttpAccessManager::pushToUnzip(completion.callback(), outputDir_, bytes);
        } else {
            HttpAccessManager::downloadZip(server().url("files", archive), outputDir_, completion.callback());
        }
        // A missing answer is recorded as a failure but does not stop the test: the completion
        // goes back with count 0 and result false. The returned copy shares its results with the
        // callback, so an answer that comes later still counts.
        EXPECT_TRUE(waitFor(completion)) << archive << ": no completion";
        return completion;
    }

    // Counts an event from this call on, so it must come before the work that posts the event. The
    // answer is an index into counters_; the listener holds its own share of the counter.
    int countEvents(const std::string& name) {
        auto count = std::make_shared<int>(0);
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [count](engine::EventCustom*) { ++*count; });
        counters_.push_back(count);
        return static_cast<int>(counters_.size()) - 1;
    }
    std::vector<std::shared_ptr<int>> counters_;

    // Frames until every task queued on the other queue so far, and what they queued there in
    // turn, has run and reported: false when that takes longer than `seconds`.
    bool drainOtherQueue(double seconds = 20) {
        for (int round = 0; round < 2; ++round) {
            auto reported = std::make_shared<bool>(false);
            AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_OTHER, {},
                                                  [reported] { *reported = true; });
            if (!runUntil([reported] { return *reported; }, seconds))
                return false;
        }
        return true;
    }

    // Downloads the archive on the HTTP road; frames until its unpack task is queued.
    bool startHttpUnpack(const std::string& archive, Completion& completion) {
        const int unzips = countEvents("httpsunzip");
        HttpAccessManager::downloadZip(server().url("files", archive), outputDir_, completion.callback());
        return runUntil([&] { return *counters_[unzips] > 0; });
    }
};

// Holds the I/O queue from its making until it is released or ends (a minute at most), so that
// a test sees what waits behind the queue's writes.
class HeldIoQueue {
public:
    HeldIoQueue() {
        AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO, [released = released_] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (!released->load() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    }
    ~HeldIoQueue() { release(); }
    HeldIoQueue(const HeldIoQueue&) = delete;
    HeldIoQueue& operator=(const HeldIoQueue&) = delete;
    void release() { released_->store(true); }

private:
    std::shared_ptr<std::atomic<bool>> released_ = std::make_shared<std::atomic<bool>>(false);
};

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The answer and the files are judged apart: absolute.zip answers false and yet leaves kept.txt,
// while corrupt.zip answers false and leaves nothing.
struct Case {
    const char* archive;
    bool ok;
    std::optional<Files> files;  // none where the outcome's files depend on timing
};

const Case cases[] = {
    {"folders.zip", true, Files{"sub/", "sub/inner.txt", "top.txt"}},
    {"nested.zip", true, Files{"a/", "a/b/", "a/b/c/", "a/b/c/deep.txt", "a/b/side.txt", "x/", "x/y.bin"}},
    {"stored.zip", true, Files{"plain/", "plain/one.txt"}},
    {"noentries.zip", true, Files{}},
    {"corrupt.zip", false, Files{}},
    {"badcrc.zip", false, Files{}},
    {"lyingbomb.zip", false, Files{}},
    {"absolute.zip", false, Files{"kept.txt"}},
    {"dotdot.zip", false, Files{"kept.txt"}},
    {"backslash.zip", false, Files{"kept.txt"}},
    {"drive.zip", false, Files{"kept.txt"}},
    {"nul.zip", false, Files{"kept.txt"}},
    // The link is not made; the folder its name stands for is a real one.
    {"link.zip", false, Files{"escape/", "escape/through.txt", "kept.txt"}},
    {"fileoverfolder.zip", false, std::nullopt},
    {"zip64.zip", true, Files{"sub/", "sub/inner.txt", "top.txt"}},
    // A zip64 locator whose offset points before the bytes, or past them.
    {"zip64wrap.zip", false, Files{}},
    {"zip64past.zip", false, Files{}},
};

}  // namespace

class UnzipRoadTest : public UnzipTest, public ::testing::WithParamInterface<Road> {};

TEST_P(UnzipRoadTest, EachArchiveUnpacksOrIsRefusedWithNothingOutside) {
    int serial = 0;
    const std::string base = outputDir_;
    for (const Case& c : cases) {
        // Each archive gets a folder of its own, base + "1/" for folders.zip, base + "2/" for
        // nested.zip and so on, so that files left by one cannot appear in the listing of the
        // next.
        outputDir_ = base + std::to_string(++serial) + "/";
        const Completion completion = unpack(c.archive, GetParam());
        EXPECT_EQ(completion.count(), 1) << c.archive;
        EXPECT_EQ(completion.result(), c.ok) << c.archive;
        EXPECT_TRUE(completion.onMainThreadOnly()) << c.archive;
        if (c.files) {
            EXPECT_EQ(listTree(outputDir_), *c.files) << c.archive;
        }
    }
    outputDir_ = base;
}

INSTANTIATE_TEST_SUITE_P(Roads, UnzipRoadTest, ::testing::Values(Road::Bytes, Road::Http),
                         [](const auto& info) { return info.param == Road::Bytes ? "Bytes" : "Http"; });

TEST_F(UnzipTest, WrittenFilesHoldTheArchivedBytes) {
    const Completion completion = unpack("nested.zip", Road::Bytes);
    ASSERT_TRUE(completion.result());
    std::string expected;
    for (int i = 0; i < 50; ++i)
        expected += "the quick brown fox ";
    EXPECT_EQ(readFile(outputDir_ + "a/b/c/deep.txt"), expected);
    std::string bytes;
    // One byte of each value from 0 to 255, so a stop at the zero byte or a translated line end
    // would show in the comparison.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    EXPECT_EQ(readFile(outputDir_ + "x/y.bin"), bytes);
}

TEST_F(UnzipTest, ArchivePastTheSizeBoundIsRefusedWhole) {
    engine::Settings::getInstance()->set(TransferBounds::kUnzipMaxBytesKey, std::to_string(1 << 20));
    for (Road road : {Road::Bytes, Road::Http}) {
        const Completion completion = unpack("bomb.zip", road);
        EXPECT_EQ(completion.count(), 1);
        EXPECT_FALSE(completion.result());
        EXPECT_EQ(listTree(outputDir_), Files{});
    }
    // Under the default bound of 1 GiB the same archive unpacks.
    engine::Settings::getInstance()->clearForTesting();
    EXPECT_TRUE(unpack("bomb.zip", Road::Bytes).result());
    EXPECT_EQ(listTree(outputDir_), Files{"bomb.bin"});
}

TEST_F(UnzipTest, UnzipEventIsPostedOncePerArchive) {
    const int unzips = countEvents("httpsunzip");
    unpack("folders.zip", Road::Bytes);
    unpack("folders.zip", Road::Http);
    EXPECT_EQ(*counters_[unzips], 2);
}

TEST_F(UnzipTest, SecondArchiveCompletesAfterTheFirstArchivesWrites) {
    const std::string first = outputDir_ + "first/";
    const std::string second = outputDir_ + "second/";
    auto order = std::make_shared<std::vector<std::string>>();
    auto firstCompleteAtSecond = std::make_shared<bool>(false);
    std::vector<unsigned char> nested = archiveBytes("nested.zip");
    std::vector<unsigned char> folders = archiveBytes("folders.zip");
    HttpAccessManager::pushToUnzip([order](bool) { order->push_back("first"); }, first, nested);
    HttpAccessManager::pushToUnzip(
        [order, first, firstCompleteAtSecond](bool) {
            // nested.zip unpacks to four folders and three files, so a listing of seven taken
            // inside the second answer shows that the first archive was completely written by
            // then.
            order->push_back("second");
            *firstCompleteAtSecond = listTree(first).size() == 7;
        },
        second, folders);
    ASSERT_TRUE(runUntil([&] { return order->size() == 2; }));
    EXPECT_EQ(*order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(*firstCompleteAtSecond);
}

TEST_F(UnzipTest, HttpRoadCompletesOnlyAfterItsWrites) {
    HeldIoQueue held;
    Completion completion;
    ASSERT_TRUE(startHttpUnpack("nested.zip", completion));
    // Unpacked on the other queue: the folders are made, the writes wait behind the held queue.
    ASSERT_TRUE(drainOtherQueue());
    EXPECT_EQ(completion.count(), 0);
    EXPECT_EQ(listTree(outputDir_), (Files{"a/", "a/b/", "a/b/c/", "x/"}));
    held.release();
    ASSERT_TRUE(waitFor(completion));
    EXPECT_EQ(completion.count(), 1);
    EXPECT_TRUE(completion.result());
    EXPECT_EQ(listTree(outputDir_),
              (Files{"a/", "a/b/", "a/b/c/", "a/b/c/deep.txt", "a/b/side.txt", "x/", "x/y.bin"}));
}

TEST_F(UnzipTest, HttpRoadReadsAnEntryOnlyALittleAheadOfItsWrites) {
    // One entry of 32 MiB of zeros, alone: while the I/O queue is held, the unpacker waits for
    // it instead of reading the entry whole into memory.
    HeldIoQueue held;
    Completion completion;
    ASSERT_TRUE(startHttpUnpack("bigentry.zip", completion));
    // Far longer than reading the entry whole takes.
    EXPECT_FALSE(drainOtherQueue(2.0)) << "the entry was read whole";
    held.release();
    ASSERT_TRUE(waitFor(completion, 60));
    EXPECT_TRUE(completion.result());
    EXPECT_EQ(fs::file_size(outputDir_ + "zeros.bin"), uintmax_t{32} << 20);
}

TEST_F(UnzipTest, OutputFolderThatIsALinkIsNotWrittenThrough) {
    const std::string link = outputDir_.substr(0, outputDir_.size() - 1);
    for (Road road : {Road::Bytes, Road::Http}) {
        fs::create_directory_symlink(outsideDir(), link);
        const Completion completion = unpack("folders.zip", road);
        EXPECT_EQ(completion.count(), 1);
        EXPECT_FALSE(completion.result());
        EXPECT_EQ(listTree(outsideDir()), Files{});
        fs::remove(link);
        // What got through must not fail the tests after this one.
        for (const auto& entry : fs::directory_iterator(outsideDir()))
            fs::remove_all(entry.path());
    }
}

TEST_F(UnzipTest, WriteWithNoPathAndNoBytesMarksTheEndOfTheWritesBeforeIt) {
    fs::create_directories(outputDir_);
    auto answers = std::make_shared<std::vector<std::string>>();
    const auto noted = [answers](const std::string& what) {
        return [answers, what](bool ok) { answers->push_back(what + (ok ? ": true" : ": false")); };
    };
    HttpAccessManager::pushToWriteFile(noted("file"), outputDir_ + "file.bin", {1, 2, 3});
    HttpAccessManager::pushToWriteFile(noted("empty file"), outputDir_ + "empty.bin", {});
    HttpAccessManager::pushToWriteFile(noted("marker"), "", {});
    ASSERT_TRUE(runUntil([answers] { return answers->size() == 3; }));
    EXPECT_EQ(*answers, (std::vector<std::string>{"file: true", "empty file: true", "marker: true"}));
    EXPECT_EQ(listTree(outputDir_), (Files{"empty.bin", "file.bin"}));
    EXPECT_EQ(readFile(outputDir_ + "file.bin"), "\1\2\3");
}

TEST_F(UnzipTest, EntryNamesThatCouldLeaveTheFolder) {
    struct NameCase {
        const char* name;
        bool safe;
    };
    // The rule works on whole path segments: "..a/b.." only contains dots and passes, while "a/.."
    // is refused although it leads back to the folder itself. A letter before a colon counts as a
    // drive, so "C:a" fails and "1:a" passes.
    const NameCase names[] = {
        {"a.txt", true}, {"a/b/c.txt", true},    {"a/", true},   {"..a/b..", true}, {"./a", true},
        {"", false},     {"/etc/passwd", false}, {"..", false},  {"../a", false},   {"a/../../b", false},
        {"a/..", false}, {"a\\b", false},        {"C:a", false}, {"z:/a", false},   {"1:a", true},
    };
    for (const NameCase& c : names)
        EXPECT_EQ(HttpAccessManager::isSafeEntryName(c.name), c.safe) << '"' << c.name << '"';
    // The explicit length keeps the zero byte in the name. As a plain C string it would end after
    // "a", a name that passes, so this case cannot sit in the table above.
    EXPECT_FALSE(HttpAccessManager::isSafeEntryName(std::string("a\0b", 3)));
}

TEST_F(UnzipTest, LinkPlantedInTheFolderIsNotFollowed) {
    // A link left in the folder by something else must not carry a write out of it.
    std::filesystem::create_directories(outputDir_);
    // nested.zip has entries below "a/", so writing them by path alone would go through this link
    // into the outside folder.
    std::filesystem::create_directory_symlink(outsideDir(), outputDir_ + "a");
    const Completion completion = unpack("nested.zip", Road::Bytes);
    EXPECT_FALSE(completion.result());
    EXPECT_EQ(listTree(outsideDir()), Files{});
    // The link itself stays and is listed as "a@". The entries under "x/" are still unpacked,
    // although the archive as a whole answers false.
    EXPECT_EQ(listTree(outputDir_), (Files{"a@", "x/", "x/y.bin"}));
}

TEST_F(UnzipTest, ShippedSettingsBoundEachArchiveAtOneGibibyte) {
    ASSERT_TRUE(engine::Settings::getInstance()->loadFromFile(ESCAPE_SETTINGS_FILE));
    EXPECT_EQ(TransferBounds::unzipMaxBytes(), uint64_t{1} << 30);
    const engine::TransferLimits limits = TransferBounds::transferLimits();
    EXPECT_EQ(limits.maxBodyBytes, uint64_t{1} << 30);
    EXPECT_EQ(limits.connectTimeoutSeconds, 30);
    EXPECT_EQ(limits.stallTimeoutSeconds, 60);
}
