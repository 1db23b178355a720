// The real runner, with its Java VM on the main thread, plays a copy of the fixture title whose
// catalogue and view description nest as deep as the property-list reader allows. The VM leaves
// that thread about 1 MiB of stack, where a reader costing a call per level once gave out at 110
// levels (AddressSanitizer) without a report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/CommandOutput.h"
#include "tests/support/NestingBound.h"
#include "tests/support/UniqueFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::kNestingBound;

// Puts `inserted` into the file just before the first `before`.
void insertInto(const fs::path& file, const std::string& before, const std::string& inserted) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    std::string content = text.str();
    const std::size_t at = content.find(before);
    ASSERT_NE(at, std::string::npos) << file;
    content.insert(at, inserted);
    std::ofstream(file, std::ios::trunc) << content;
}

TEST(RunnerNesting, ACatalogueAndAViewNestedToTheBoundStartTheGame) {
    const testing_support::UniqueFolder folder("escape-runner-nesting-");
    const fs::path data = folder / "data";
    fs::copy(std::string(ESCAPE_FIXTURES_DIR) + "/title", data, fs::copy_options::recursive);
    // Under the catalogue's root dict, and under the record of view 1 in the root of back.plist.
    insertInto(data / "Version/version.plist", "\t<key>AppInfo</key>",
               "\t<key>nesting</key>" + testing_support::nestedPlistValue(kNestingBound - 1) + "\n");
    insertInto(data / "sources/back.plist", "<key>bogus</key>",
               "<key>nesting</key>" + testing_support::nestedPlistValue(kNestingBound - 2));
    std::ofstream(folder / "script.txt") << "wait 7\ntapf 0.5 0.4\nwait 1\nstate\nquit\n";

    const auto [exitCode, output] = testing_support::runCommand(
        std::string(ESCAPE_RUNNER_PATH) + " --data " + data.string() + " --writable " +
        (folder / "writable").string() + " --script " + (folder / "script.txt").string() + " 2>&1");

    ASSERT_EQ(exitCode, 0) << output;
    EXPECT_EQ(output.find("Plist: cannot read"), std::string::npos) << output;
    EXPECT_NE(output.find("パスはsources/back.plist"), std::string::npos) << output;
    EXPECT_NE(output.find("{\"scenes\": [\"GameScene\"], \"nowBack\": 1,"), std::string::npos) << output;
}

}  // namespace
