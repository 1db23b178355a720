#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/UniqueFolder.h"

namespace screens_test {
namespace {

#ifdef ESCAPE_RUNNER_PATH

// The headless runner on a title's data starts the game's own delegate: logo, title, and START
// tapped where the title shows it.
TEST(RunnerGame, TheRunnerPlaysTheGameOnATitlesData) {
    const std::filesystem::path folder = testing_support::makeUniqueFolder("escape-screens-runner-");
    ASSERT_FALSE(folder.empty());
    std::ofstream(folder / "script.txt") << "wait 7\ntapf 0.5 0.4\nwait 1\nstate\nquit\n";
    const std::string command = std::string(ESCAPE_RUNNER_PATH) + " --data " + ESCAPE_FIXTURES_DIR +
                                "/title --writable " + (folder / "writable").string() + " --script " +
                                (folder / "script.txt").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe))
        output += buffer.data();
    const int status = pclose(pipe);
    std::filesystem::remove_all(folder);

    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* line : {"コーポレートシーンの表示が完了しました。", "タイトルシーンが表示されました。",
                             "通知が登録されておるぞよい"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    // The state line names each screen after the layer its scene holds.
    EXPECT_NE(output.find("{\"scenes\": [\"GameScene\"]"), std::string::npos) << output;
}

#endif

}  // namespace
}  // namespace screens_test
