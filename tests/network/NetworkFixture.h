// The network tests' world: an HTTP server of their own on 127.0.0.1 serving archives that
// Python's zipfile made, a sandbox folder per test whose surroundings must stay untouched, and
// a main loop run in real time (the transfers are real) with a bound on frames and seconds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/HeadlessApp.h"

namespace network_test {

// tests/network/test_server.py as a child process, stopped when this ends.
class TestServer {
public:
    explicit TestServer(const std::string& root);
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool isRunning() const { return port_ > 0; }
    // "http://127.0.0.1:PORT/" + route + "/" + name (see the routes of test_server.py).
    std::string url(const std::string& route, const std::string& name = "") const;
    std::string base() const;

private:
    int pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

// Records the answers of one completion: how many came, with what, and on which thread.
class Completion {
public:
    std::function<void(bool)> callback();
    int count() const { return static_cast<int>(results_->size()); }
    bool result() const { return !results_->empty() && results_->front(); }
    bool onMainThreadOnly() const { return *allOnMainThread_; }

private:
    std::shared_ptr<std::vector<bool>> results_ = std::make_shared<std::vector<bool>>();
    std::shared_ptr<bool> allOnMainThread_ = std::make_shared<bool>(true);
};

class NetworkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Frames until `done` answers true: at most `seconds` of real time.
    bool runUntil(const std::function<bool()>& done, double seconds = 20);
    // Frames for `seconds` of real time.
    void runFor(double seconds);
    // Frames until the completion has answered, then a few more, so that a second answer shows.
    bool waitFor(const Completion& completion, double seconds = 20);

    // Whether the log holds these lines in this order, others between them; a line ending in
    // "*" stands for any line that begins with the rest.
    ::testing::AssertionResult loggedInOrder(const std::vector<std::string>& expected);

    static std::string archivePath(const std::string& name);
    static std::vector<unsigned char> archiveBytes(const std::string& name);
    // The files and folders below a folder, relative, sorted; folders end in "/".
    static std::vector<std::string> listTree(const std::string& folder);
    // True when nothing but the output folder exists beside it, and the folder every archive
    // aims at from outside is empty.
    bool surroundingsUntouched() const;

    static TestServer& server() { return *server_; }
    // The folder every hostile archive aims at; it must stay empty.
    static std::string outsideDir() { return sandbox_ + "/outside/"; }

    testing_support::HeadlessApp app_;
    std::string outputDir_;  // ends in "/"; made by the code under test

private:
    static bool makeWorld();

    static std::string sandbox_;
    static std::unique_ptr<TestServer> server_;
    std::string testFolder_;
};

}  // namespace network_test
