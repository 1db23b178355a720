// title-install [-v] ZIP DIR: unpacks an archive file into DIR through the game's own unpacker
// (the checks, bounds and writes of a title download), prints the completion's answer ("true"
// or "false") and exits 0 on true, 1 on false. -v shows the engine log on stderr.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HttpAccessManager.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const bool verbose = !arguments.empty() && arguments.front() == "-v";
    if (verbose)
        arguments.erase(arguments.begin());
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: title-install [-v] ZIP DIR\n");
        return 2;
    }
    engine::setLogToStderr(verbose);
    // The director's scheduler is the main thread's queue: made here, on the main thread.
    engine::Scheduler& mainThread = *engine::Director::getInstance()->getScheduler();

    std::error_code error;
    const std::string zip = std::filesystem::absolute(arguments[0], error).string();
    const std::string dir = std::filesystem::absolute(arguments[1], error).string();
    std::vector<unsigned char> bytes = engine::FileUtils::getInstance()->getDataFromFile(zip);
    if (bytes.empty())
        std::fprintf(stderr, "title-install: %s: missing, empty or unreadable\n", arguments[0].c_str());

    int answers = 0;
    bool answer = false;
    HttpAccessManager::pushToUnzip(
        [&](bool ok) {
            ++answers;
            answer = ok;
        },
        dir, bytes);
    // Every task of the archive ends in bounded time; its reports then wait in the queue.
    for (int round = 0; round < 100 && answers == 0; ++round) {
        engine::AsyncTaskPool::getInstance()->waitForQueuedTasks();
        mainThread.runFunctionsPostedToMainThread();
    }
    std::printf("%s\n", answer ? "true" : "false");
    return answer ? 0 : 1;
}
