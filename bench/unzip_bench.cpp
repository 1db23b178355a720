// Unpacking a title archive, the download road's last and largest cost: a 20 MB archive of 500
// files through the game's unpacker (checks, bounds, temporary names, renames), against
// Info-ZIP's `unzip -q` extracting the same archive, both into a fresh folder on disk.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HttpAccessManager.h"
#include "bench/BenchComparisons.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

// Builds one archive with a Python script, then has bench::runComparisons run the game's unpacker
// and the `unzip` command on it, each run into a new numbered folder below one temporary folder.
// The lambdas share `output`, which the third one deletes, and `failed`, which stays set after any
// bad run and turns the exit code to 1. The game's side works through a task pool and the main
// thread's scheduler, so its lambda has to drive both until the answer comes.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// 500 files in 25 folders, about 40 kB each: half text-like (compresses), half noise (as
// pictures do), so that the archive is about 20 MB.
constexpr const char* kMakeArchive = R"(
import os, random, sys, zipfile
random.seed(7)
words = [b"door", b"key", b"lamp", b"clock", b"drawer", b"switch", b"note", b"box"]
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as zf:
    for i in range(500):
        name = "christmas_resource_3/part%02d/file%03d.%s" % (i % 25, i, "png" if i % 2 else "plist")
        if i % 2:
            data = random.randbytes(60000)
        else:
            data = b" ".join(random.choice(words) for _ in range(5000))
        zf.writestr(name, data)
)";

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "escape-unzip-bench-XXXXXX").string();
    // mkdtemp writes over the six X's in place, so it needs the string's own writable buffer.
    if (!::mkdtemp(pattern.data())) {
        std::perror("unzip_bench: cannot make a temporary folder");
        std::exit(1);
    }
    return pattern + "/";
}

// Starts a program found through PATH and waits for it. Answers its exit code, or -1 when it could
// not be started or did not exit by itself, so a test against 0 catches every failure. `words`
// must hold at least the program's name.
int run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    engine::setLogToStderr(false);
    engine::Scheduler& mainThread = *engine::Director::getInstance()->getScheduler();
    const std::string folder = makeFolder();
    const std::string archive = folder + "title.zip";
    if (run({"python3", "-c", kMakeArchive, archive}) != 0) {
        std::fprintf(stderr, "unzip_bench: cannot make the archive\n");
        return 1;
    }
    std::fprintf(stderr, "unzip_bench: archive of %ju bytes\n",
                 static_cast<uintmax_t>(fs::file_size(archive)));

    int serial = 0;
    std::string output;
    bool failed = false;
    std::vector<bench::Comparison> comparisons;
    comparisons.push_back({
        "unzip_title_archive_vs_info_zip_unzip",
        [&] {
            // One counter serves both sides, so no two runs share a folder: ours1 and theirs2, for
            // example.
            output = folder + "ours" + std::to_string(++serial) + "/";
            // Reading the archive belongs to this side's run, since `unzip` has to read it as
            // well.
            std::vector<unsigned char> bytes = engine::FileUtils::getInstance()->getDataFromFile(archive);
            int answers = 0;
            HttpAccessManager::pushToUnzip(
                [&](bool ok) {
                    ++answers;
                    failed = failed || !ok;
                },
                output, bytes);
            // The call-back writes to locals of this lambda, so the loop must not end before it
            // has run. It has to come for a failed unpack too, as nothing else ends the loop.
            while (answers == 0) {
                engine::AsyncTaskPool::getInstance()->waitForQueuedTasks();
                mainThread.runFunctionsPostedToMainThread();
            }
        },
        [&] {
            output = folder + "theirs" + std::to_string(++serial) + "/";
            failed = failed || run({"unzip", "-q", archive, "-d", output}) != 0;
        },
        1.5,
        [&] {
            // With an error code given, a folder that cannot be removed does not throw and end the
            // benchmark.
            std::error_code ignored;
            fs::remove_all(output, ignored);
        },
    });
    const int result = bench::runComparisons(argc, argv, comparisons);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    // Checked after the clean-up, so a failed unpack still leaves no folder behind on purpose and
    // overrides the comparison's own result.
    if (failed) {
        std::printf("unzip_title_archive_vs_info_zip_unzip: an unpack failed\n");
        return 1;
    }
    return result;
}
