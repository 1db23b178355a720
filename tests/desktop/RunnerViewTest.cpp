// The headless runner plays the game on a copy of the fixture title and taps through one of its
// room views: the opening story's view change leads to view 31, a tap there sets a flag and
// gives an item, and the script's `state` lines show both before and after.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/UniqueFolder.h"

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

    // Runs the real program, both output streams together; the `state` lines only.
    std::vector<std::string> runStateLines(const std::string& script) const {
        const std::string scriptPath = (folder_ / "script.txt").string();
        std::ofstream(scriptPath) << script;
        const std::string command = std::string(ESCAPE_RUNNER_PATH) + " --data " + path("") + " --writable " +
                                    (folder_ / "writable").string() + " --size 640x1136 --script " +
                                    scriptPath + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::vector<std::string> lines;
        std::array<char, 4096> buffer{};
        while (pipe && fgets(buffer.data(), buffer.size(), pipe)) {
            const std::string line = buffer.data();
            if (line.rfind("{\"scenes\"", 0) == 0)
                lines.push_back(line);
        }
        const int status = pipe ? pclose(pipe) : -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
        return lines;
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

}  // namespace
