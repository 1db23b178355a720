// The headless runner plays the game on a copy of the fixture title: it taps through one of its
// room views (the opening story's view change leads to view 31, a tap there sets a flag and
// gives an item, and the script's `state` lines show both before and after), counts play time in
// the seconds it steps, and sends the game to the background when it quits, as the player does
// when its window is closed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/InputTranslator.h"
#include "platform/desktop/RunnerScript.h"
#include "platform/desktop/ScriptRunner.h"
#include "tests/support/UniqueFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

class RunnerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testing_support::makeUniqueFolder("escape-runner-view-");
        ASSERT_FALSE(folder_.empty());
        fs::copy(std::string(ESCAPE_FIXTURES_DIR) + "/title", folder_ / "data", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string path(const std::string& relative) const { return (folder_ / "data" / relative).string(); }

    // The game loads "sources/atlas%d": the view atlas goes in as the last one, with backs for
    // the views the game passes on its way (1 at the start, 2 where the story would go).
    void packageForTheGame() {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        ValueMap atlas = files->getValueMapFromFile(path("sources/view.plist"));
        ValueMap& frames = atlas["frames"].mutableMap();
        const Value back = frames["back_30.png"];  // a copy: inserting moves the map's entries
        frames["back_1.png"] = back;
        frames["back_2.png"] = back;
        ASSERT_TRUE(files->writeToFile(atlas, path("sources/atlas7.plist")));

        ValueMap stories = files->getValueMapFromFile(path("sources/story.plist"));
        ValueVector& messages = stories["opening"].mutableMap()["messages"].mutableVector();
        ASSERT_EQ(messages.size(), 2u);
        messages[1].mutableMap()["backId"] = Value("31");
        ASSERT_TRUE(files->writeToFile(stories, path("sources/story.plist")));

        ValueMap touches = files->getValueMapFromFile(path("sources/touch.plist"));
        touches["31"] = Value(ValueVector{Value(ValueMap{{"x", Value(0.0)},
                                                         {"y", Value(0.0)},
                                                         {"width", Value(1.0)},
                                                         {"height", Value(1.0)},
                                                         {"enFlagID", Value(315)},
                                                         {"getItemID", Value(300)}})});
        ASSERT_TRUE(files->writeToFile(touches, path("sources/touch.plist")));
    }

    std::string writeScript(const std::string& script) const {
        const std::string scriptPath = (folder_ / "script.txt").string();
        std::ofstream(scriptPath) << script;
        return scriptPath;
    }

    std::string writableDir() const { return (folder_ / "writable").string(); }

    // The real program's arguments for `script` on the packaged title, then `more`.
    std::vector<std::string> arguments(const std::string& script, std::vector<std::string> more = {}) const {
        std::vector<std::string> made = {ESCAPE_RUNNER_PATH, "--data",      path(""),
                                         "--writable",       writableDir(), "--size",
                                         "640x1136",         "--script",    writeScript(script)};
        made.insert(made.end(), more.begin(), more.end());
        return made;
    }

    // Runs the real program, both output streams together, handing each line to `onLine`, which
    // may answer true to have the program killed there and then.
    struct Run {
        int status = -1;
        std::vector<std::string> lines;
    };
    template <class OnLine>
    static Run runProgram(std::vector<std::string> words, OnLine onLine) {
        int ends[2];
        if (::pipe(ends) != 0)
            return {};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        Run run;
        FILE* output = ::fdopen(ends[0], "r");
        std::array<char, 4096> buffer{};
        bool killed = false;
        while (spawned == 0 && output && fgets(buffer.data(), buffer.size(), output)) {
            std::string line = buffer.data();
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            run.lines.push_back(line);
            if (!killed && onLine(line)) {
                ::kill(child, SIGKILL);
                killed = true;
            }
        }
        if (output)
            std::fclose(output);
        if (spawned == 0)
            ::waitpid(child, &run.status, 0);
        return run;
    }

    static std::vector<std::string> stateLines(const Run& run) {
        std::vector<std::string> states;
        for (const std::string& line : run.lines) {
            if (line.rfind("{\"scenes\"", 0) == 0)
                states.push_back(line);
        }
        return states;
    }

    // The `state` lines of a run of the real program that must end well.
    std::vector<std::string> runStateLines(const std::string& script) const {
        const Run run = runProgram(arguments(script), [](const std::string&) { return false; });
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << script;
        return stateLines(run);
    }

    // The play record on file, read as the next start would read it.
    ValueMap recordOnFile() const {
        for (const auto& entry : fs::recursive_directory_iterator(writableDir())) {
            if (entry.path().filename() == "recordData.plist")
                return engine::FileUtils::getInstance()->getValueMapFromFile(entry.path().string());
        }
        return {};
    }

    fs::path folder_;
};

TEST_F(RunnerViewTest, TheStateLinesShowWhatATapOnAViewChanged) {
    packageForTheGame();
    // The logo, START on the title, the two story messages (the second leads to view 31), the
    // how-to-play overlay, then the view.
    const std::vector<std::string> states = runStateLines(
        "wait 3\ntapf 0.5 0.4\nwait 2\nstate\ntapf 0.5 0.5\nwait 1\ntapf 0.5 0.5\nwait 3\n"
        "tapf 0.5 0.5\nwait 1\ntapf 0.5 0.5\nwait 1\nstate\nquit\n");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[0].find("\"items\": [],"), std::string::npos) << states[0];
    EXPECT_NE(states[0].find("\"flags\": [],"), std::string::npos) << states[0];
    EXPECT_NE(states[1].find("\"nowBack\": 31, \"items\": [300],"), std::string::npos) << states[1];
    EXPECT_NE(states[1].find("\"showingItemID\": 300,"), std::string::npos) << states[1];
    EXPECT_NE(states[1].find("\"flags\": [315],"), std::string::npos) << states[1];
}

// The logo, START on the title and its fade into the play scene, whose creation starts the play
// time; the opening story is left waiting.
constexpr const char* kToThePlayScene = "wait 3\ntapf 0.5 0.4\nwait 2\n";

// The runner's clock moves with its frames: a hundred simulated seconds of play are a hundred
// seconds of play time, however fast the runner stepped them, and the clock starts where it is
// told to.
TEST_F(RunnerViewTest, PlayTimeCountsTheSecondsTheRunnerSteps) {
    packageForTheGame();
    const Run run = runProgram(arguments(std::string(kToThePlayScene) + "wait 100\nbackground\nstate\n",
                                         {"--start-time", "1000000000"}),
                               [](const std::string&) { return false; });
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    // START is tapped 3 s after the start time (and a frame), when the play scene is made and
    // the measurement starts; 102 s of frames later the game goes to the background.
    const std::string started = "時間計測開始 recorded:0 now:1000000003 time:0";
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), started), run.lines.end()) << started;
    const std::vector<std::string> states = stateLines(run);
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states[0].find("\"recordTime\": 102,"), std::string::npos) << states[0];
}

// A phone app goes to the background before it is stopped: after `quit` the play time is
// stopped on file, so a kill at that moment leaves nothing counting, and the next start does
// not count the time the game was closed.
TEST_F(RunnerViewTest, AKillRightAfterQuitLeavesThePlayTimeStoppedOnFile) {
    packageForTheGame();
    bool stopped = false;
    const Run run = runProgram(arguments(std::string(kToThePlayScene) + "wait 30\nquit\n"),
                               [&stopped](const std::string& line) {
                                   if (line == "時間計測停止")
                                       stopped = true;
                                   return stopped && line.rfind("記録データを", 0) == 0;
                               });
    EXPECT_TRUE(stopped) << "the background handler stopped the measurement";
    const ValueMap record = recordOnFile();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(engine::valueAt(record, "recorddate").asInt64(), 0) << "the measurement runs on file";
    // START's 2 s wait and the 30 s before `quit`.
    EXPECT_EQ(engine::valueAt(record, "recordtime").asInt(), 32);
}

// Closing the player's window (SDL's quit event) takes the same road before the program ends.
TEST_F(RunnerViewTest, ClosingThePlayersWindowGoesToTheBackgroundFirst) {
    packageForTheGame();
    desktop::RunnerOptions options;
    options.dataDir = path("");
    options.writableDir = writableDir();
    options.width = 640;
    options.height = 1136;
    desktop::DesktopHost host(options, desktop::DesktopHost::Sound::Recorded,
                              desktop::DesktopHost::Time::Real);
    std::string error;
    ASSERT_TRUE(host.setUp(error) && host.start(error)) << error;
    const auto script = desktop::RunnerScript::parse(kToThePlayScene);
    ASSERT_TRUE(script.ok);
    std::ostringstream out;
    std::ostringstream errors;
    ASSERT_EQ(desktop::ScriptRunner(host).run(script.commands, out, errors), 0) << errors.str();
    ASSERT_GT(engine::valueAt(recordOnFile(), "recorddate").asInt64(), 0) << "the play time runs";

    desktop::InputTranslator input(static_cast<float>(options.height));
    SDL_Event closed{};
    closed.type = SDL_QUIT;
    bool running = true;
    for (const desktop::InputAction& action : input.translate(closed))
        running = host.apply(action) && running;
    EXPECT_FALSE(running);
    EXPECT_TRUE(host.isInBackground());
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(engine::valueAt(recordOnFile(), "recorddate").asInt64(), 0) << "the measurement runs on file";
}

}  // namespace
