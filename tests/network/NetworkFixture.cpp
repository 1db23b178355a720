#include "NetworkFixture.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/Scheduler.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "tests/support/UniqueFolder.h"

namespace network_test {

namespace fs = std::filesystem;

namespace {

const std::string kScripts = ESCAPE_NETWORK_TEST_DIR;

// Reads byte by byte up to the newline, which is dropped; polling in slices of 100 ms lets the
// deadline be checked. Timeout and end of input both give an empty string, even after part of a
// line. A child that dies closes its end of the pipe, so that case does not use up the whole time.
std::string readLine(int descriptor, int timeoutMilliseconds) {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd waiting{descriptor, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        char c = 0;
        if (::read(descriptor, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return "";
}

int runPython(const std::vector<std::string>& arguments) {
    std::string command = "python3";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    return std::system(command.c_str());
}

}  // namespace

TestServer::TestServer(const std::string& root) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0)
        return;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    // Built before the fork, so the child need not allocate: another thread of the parent might
    // hold the heap lock at that moment.
    const std::string script = kScripts + "/test_server.py";
    pid_ = ::fork();
    // The child must close its copy of the write end of its own input, or that input would not end
    // when the parent closes it.
    if (pid_ == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execlp("python3", "python3", script.c_str(), root.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    input_ = toChild[1];
    // A loaded machine may take long to start Python: a minute, within the test's time limit.
    const std::string line = readLine(fromChild[0], 60000);
    ::close(fromChild[0]);
    // "PORT 8080" gives 8080; another line, or the empty one after a failure, leaves port_ as it
    // was.
    if (line.rfind("PORT ", 0) == 0)
        port_ = std::atoi(line.c_str() + 5);
}

TestServer::~TestServer() {
    if (input_ >= 0)
        ::close(input_);  // the server ends when its input closes
    if (pid_ <= 0)
        return;
    // 50 tries with 100 ms between them give the server about 5 seconds to leave by itself before
    // it is killed. waitpid also reaps it, so no zombie stays.
    for (int tries = 0; tries < 50; ++tries) {
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_)
            return;
        ::usleep(100 * 1000);
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

std::string TestServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

std::string TestServer::url(const std::string& route, const std::string& name) const {
    return base() + route + (name.empty() ? "" : "/" + name);
}

std::function<void(bool)> Completion::callback() {
    // Captures the shared records rather than `this`, so the callback may outlive the Completion.
    // The thread flag is settled before the result is added, so it is already right when the count
    // goes up.
    return [results = results_, onMain = allOnMainThread_](bool ok) {
        if (!engine::Director::getInstance()->getScheduler()->isMainThread())
            *onMain = false;
        results->push_back(ok);
    };
}

std::string NetworkTest::sandbox_;
std::unique_ptr<TestServer> NetworkTest::server_;

// Nothing here: the world is made by the first test that needs it, so that a failure to make
// it fails that test (a failure in a suite's set-up would only skip the suite's tests).
void NetworkTest::SetUpTestSuite() {}

bool NetworkTest::makeWorld() {
    // A server that failed to start is kept, so later tests of the suite fail at once instead of
    // waiting for it again.
    if (server_)
        return server_->isRunning();
    sandbox_ = testing_support::makeUniqueFolder("escape-network");
    if (sandbox_.empty())
        return false;
    sandbox_.pop_back();
    fs::create_directories(sandbox_ + "/archives");
    fs::create_directories(sandbox_ + "/outside");
    if (runPython({kScripts + "/make_archives.py", sandbox_ + "/archives", sandbox_ + "/outside"}) != 0)
        return false;
    server_ = std::make_unique<TestServer>(sandbox_ + "/archives");
    return server_->isRunning();
}

void NetworkTest::TearDownTestSuite() {
    // The server goes before the folder it serves. With both members emptied, the next suite
    // builds a world of its own.
    server_.reset();
    std::error_code ignored;
    if (!sandbox_.empty())
        fs::remove_all(sandbox_, ignored);
    sandbox_.clear();
}

void NetworkTest::SetUp() {
    ASSERT_TRUE(makeWorld()) << "the archives or the test server could not be made";
    engine::Settings::getInstance()->clearForTesting();
    static int serial = 0;
    testFolder_ = sandbox_ + "/tests/" + std::to_string(++serial) + "/";
    fs::create_directories(testFolder_);
    outputDir_ = testFolder_ + "out/";
}

void NetworkTest::TearDown() {
    // Nothing of this test may still be running when the next one starts.
    engine::AsyncTaskPool::getInstance()->waitForQueuedTasks();
    // The wait above covers the tasks themselves; what they report to the main thread needs frames
    // to arrive.
    runFor(0.05);
    engine::Settings::getInstance()->clearForTesting();
    EXPECT_TRUE(surroundingsUntouched()) << "something was written outside " << outputDir_;
}

bool NetworkTest::runUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The frame limit backs up the clock: with 2 ms of sleep each, 100000 frames take at least 200
    // seconds.
    for (int frame = 0; frame < 100000; ++frame) {
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            break;
        app_.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

void NetworkTest::runFor(double seconds) {
    runUntil([] { return false; }, seconds);
}

bool NetworkTest::waitFor(const Completion& completion, double seconds) {
    const bool answered = runUntil([&] { return completion.count() > 0; }, seconds);
    // Done after the answer too, so that a second answer or a late write turns up before the
    // caller checks.
    engine::AsyncTaskPool::getInstance()->waitForQueuedTasks();
    runFor(0.05);
    return answered;
}

::testing::AssertionResult NetworkTest::loggedInOrder(const std::vector<std::string>& expected) {
    const std::vector<std::string> lines = app_.logs().lines();
    auto at = lines.begin();
    for (const std::string& line : expected) {
        const bool prefix = !line.empty() && line.back() == '*';
        const std::string text = prefix ? line.substr(0, line.size() - 1) : line;
        at = std::find_if(at, lines.end(), [&](const std::string& logged) {
            return prefix ? logged.rfind(text, 0) == 0 : logged == text;
        });
        if (at == lines.end())
            return ::testing::AssertionFailure() << "no \"" << line << "\" in its place";
        ++at;
    }
    return ::testing::AssertionSuccess();
}

std::string NetworkTest::archivePath(const std::string& name) {
    return sandbox_ + "/archives/" + name;
}

std::vector<unsigned char> NetworkTest::archiveBytes(const std::string& name) {
    std::ifstream in(archivePath(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> NetworkTest::listTree(const std::string& folder) {
    std::vector<std::string> found;
    std::error_code error;
    if (!fs::exists(folder, error))
        return found;
    for (auto it = fs::recursive_directory_iterator(folder, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string relative = it->path().lexically_relative(folder).string();
        // Links are tested first, because is_directory follows them and would show a link to a
        // folder as a plain folder.
        if (it->is_symlink(error))
            relative += "@";
        else if (it->is_directory(error))
            relative += "/";
        found.push_back(relative);
    }
    // Directory iteration has no fixed order, and callers compare whole lists.
    std::sort(found.begin(), found.end());
    return found;
}

bool NetworkTest::surroundingsUntouched() const {
    // The output folder itself is listed as "out/" and passes; a file "out" or a link "out@" does
    // not. A test that wrote nothing gives an empty list, which passes too.
    const std::vector<std::string> beside = listTree(testFolder_);
    const bool onlyOutput = std::all_of(beside.begin(), beside.end(),
                                        [](const std::string& path) { return path.rfind("out/", 0) == 0; });
    return onlyOutput && listTree(outsideDir()).empty();
}

}  // namespace network_test
