/*
 * Checks the two ways out of the log: the hook that captures lines, and stderr. Blocks must be
 * split at their newlines, and every form of logging must end a line with exactly one newline. To
 * see the real output, a helper points the process's stderr at a file while the work runs and then
 * puts it back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "tests/engine/TemporaryFolder.h"
#include "tests/support/LogCapture.h"

using testing_support::LogCapture;
using testing_support::TemporaryFolder;

namespace {

// What the log writes to stderr while `work` runs.
template <class Work>
std::string stderrOf(Work work) {
    TemporaryFolder folder;
    const std::string path = folder.file("stderr");
    // Text buffered earlier must leave before the switch, or it would land in the capture file.
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    FILE* capture = std::fopen(path.c_str(), "w");
    ::dup2(::fileno(capture), STDERR_FILENO);
    engine::setLogToStderr(true);
    work();
    // The switch goes back to what the environment asks for, not to its value before the call.
    engine::setLogToStderr(std::getenv("ESCAPE_TEST_LOG") != nullptr);
    // Flushed while the descriptor still points at the file; later the captured text would go to
    // the real stderr.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::fclose(capture);
    return TemporaryFolder::read(path);
}

}  // namespace

TEST(Log, ABlockOfLinesReachesTheHookLineByLine) {
    struct Case {
        const char* name;
        std::string block;
        std::vector<std::string> lines;
    };
    // A newline ends a line and does not begin another, so "a\n\nb\n" gives three lines and not
    // four.
    const Case cases[] = {
        {"lines ended by newlines", "first\n1:1\n2:1\n", {"first", "1:1", "2:1"}},
        {"the last without its newline", "first\nlast", {"first", "last"}},
        {"a blank line kept", "a\n\nb\n", {"a", "", "b"}},
        {"one blank line", "\n", {""}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        engine::logLines(c.block);
        EXPECT_EQ(log.lines(), c.lines) << c.name;
    }
}

TEST(Log, StderrGetsEachLineOnceWithItsNewline) {
    EXPECT_EQ(stderrOf([] {
                  engine::logLines("フラグ出力\n1:1\n2:1\n");
                  // One call brings its own newline and the next has none; both must come out with
                  // one.
                  engine::logLine("single\n");
                  engine::log("formatted %d", 7);
              }),
              "フラグ出力\n1:1\n2:1\nsingle\nformatted 7\n");
}

TEST(Log, LongFormattedLinesAreWrittenWhole) {
    // The formatted line is 3005 characters long and must not be cut to the size of a buffer.
    const std::string longText(3000, 'x');
    LogCapture log;
    engine::log("[%s] %d", longText.c_str(), 42);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[" + longText + "] 42"});
}
