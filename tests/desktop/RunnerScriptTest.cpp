#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <optional>

#include "platform/desktop/RunnerOptions.h"
#include "platform/desktop/RunnerScript.h"
#include "tests/support/UniqueFolder.h"

namespace {

using desktop::RunnerCommand;
using desktop::RunnerOptions;
using desktop::RunnerScript;
using Kind = RunnerCommand::Kind;

TEST(RunnerScript, ReadsEveryCommandWithItsLineAndArguments) {
    const auto result = RunnerScript::parse(
        "# a playthrough\n"
        "wait 1.5\n"
        "\n"
        "tap 100 200   # the door\n"
        "tapf 0.5 0.25\n"
        "drag 10 20 30 40\n"
        "tapnode closeButton\n"
        "background\n"
        "foreground\n"
        "shot room.png\n"
        "state\n"
        "quit\n");
    ASSERT_TRUE(result.ok) << result.error;
    struct Expected {
        Kind kind;
        int line;
        std::vector<float> numbers;
        std::string text;
    };
    const Expected expected[] = {
        {Kind::Wait, 2, {1.5f}, ""},
        {Kind::Tap, 4, {100, 200}, ""},
        {Kind::TapFraction, 5, {0.5f, 0.25f}, ""},
        {Kind::Drag, 6, {10, 20, 30, 40}, ""},
        {Kind::TapNode, 7, {}, "closeButton"},
        {Kind::Background, 8, {}, ""},
        {Kind::Foreground, 9, {}, ""},
        {Kind::Shot, 10, {}, "room.png"},
        {Kind::State, 11, {}, ""},
        {Kind::Quit, 12, {}, ""},
    };
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(result.commands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const RunnerCommand& command = result.commands[i];
        SCOPED_TRACE(RunnerScript::kindName(expected[i].kind));
        EXPECT_EQ(command.kind, expected[i].kind);
        EXPECT_EQ(command.line, expected[i].line);
        EXPECT_EQ(command.numbers, expected[i].numbers);
        EXPECT_EQ(command.text, expected[i].text);
    }
}

TEST(RunnerScript, BadLinesFailWithTheirLineNumber) {
    struct Case {
        const char* name;
        const char* script;
        int line;
    };
    const Case cases[] = {
        {"unknown word", "wait 1\njump 3\n", 2},
        {"missing argument", "tap 10\n", 1},
        {"extra argument", "state now\n", 1},
        {"not a number", "wait 1\nwait soon\n", 2},
        {"trailing garbage in a number", "\n\ntap 10px 20\n", 3},
        {"negative wait", "wait -1\n", 1},
        {"fraction outside the window", "tapf 1.5 0.5\n", 1},
        {"name missing", "wait 0\ntapnode\n", 2},
        {"command in upper case", "QUIT\n", 1},
        {"infinite number", "wait inf\n", 1},
        {"not a number at all", "wait nan\n", 1},
        {"a wait past a day", "wait 0\nwait 86401\n", 2},
        {"a wait past the frames an int counts", "wait 40000000\n", 1},
        {"a wait in exponent form past a day", "wait 1e10\n", 1},
        {"two signs", "tap +-1 2\n", 1},
        {"two plus signs", "tap ++1 2\n", 1},
        {"a sign alone", "tap + 2\n", 1},
    };
    for (const Case& c : cases) {
        const auto result = RunnerScript::parse(c.script);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.errorLine, c.line) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
        // Commands read before the bad line are dropped as well, so a script with a mistake near
        // its end never runs half way.
        EXPECT_TRUE(result.commands.empty()) << c.name;
    }
}

TEST(RunnerScript, NumbersAtTheirBounds) {
    // The limit of a day is itself allowed, while 86401 is refused in the cases above. One sign in
    // front is fine, and a tap may have a negative coordinate although a wait may not be negative.
    const auto result = RunnerScript::parse("wait 86400\ntap +1 -2\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FLOAT_EQ(result.commands[0].numbers[0], 86400);
    EXPECT_EQ(result.commands[1].numbers, (std::vector<float>{1, -2}));
}

TEST(RunnerScript, TheScriptFileMustBeAFile) {
    const testing_support::UniqueFolder folder("escape-script");
    std::ofstream(folder.file("empty.txt")).flush();
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // readFile opens it.
    std::ofstream(folder.file("one.txt")) << "wait 1\n";
    struct Case {
        std::string path;
        bool ok;
        const char* text;  // the script, or a part of the error
    };
    // An empty file is a valid script with an empty text, not an error. A folder and a missing
    // file both fail, each with a message of its own.
    const Case cases[] = {
        {folder.file("one.txt"), true, "wait 1\n"},
        {folder.file("empty.txt"), true, ""},
        {folder.path(), false, "is a folder"},
        {folder.file("missing.txt"), false, "cannot read the script"},
    };
    for (const Case& c : cases) {
        std::string text;
        std::string error;
        EXPECT_EQ(RunnerScript::readFile(c.path, text, error), c.ok) << c.path;
        if (c.ok)
            EXPECT_EQ(text, c.text) << c.path;
        else
            EXPECT_NE(error.find(c.text), std::string::npos) << c.path << ": " << error;
    }
}

TEST(RunnerScript, CommentsAndBlankLinesAreSkippedAndWindowsLineEndsAccepted) {
    const auto result = RunnerScript::parse("   # only a comment\r\n\t\r\nwait 0.25\r\n#quit\r\n");
    ASSERT_TRUE(result.ok) << result.error;
    ASSERT_EQ(result.commands.size(), 1u);
    EXPECT_EQ(result.commands[0].line, 3);
    EXPECT_FLOAT_EQ(result.commands[0].numbers[0], 0.25f);
}

TEST(RunnerOptions, ReadsTheCommandLine) {
    RunnerOptions options;
    // The final true allows a script, as the runner needs; with false the same option would be
    // refused.
    const auto result = options.parse({"--data", "/d", "--writable", "/w", "--script", "s.txt", "--shots",
                                       "/s", "--size", "360x640", "--lang", "ja-JP", "--dpi", "480"},
                                      true);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(options.dataDir, "/d");
    EXPECT_EQ(options.writableDir, "/w");
    EXPECT_EQ(options.scriptFile, "s.txt");
    EXPECT_EQ(options.shotsDir, "/s");
    EXPECT_EQ(options.width, 360);
    EXPECT_EQ(options.height, 640);
    EXPECT_EQ(options.languageTag, "ja-JP");
    EXPECT_EQ(options.dpi, 480);
}

TEST(RunnerOptions, RefusesWhatItCannotUse) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        bool allowScript;
    };
    const Case cases[] = {
        {"runner without a script", {"--data", "/d"}, true},
        {"player given a script", {"--script", "s.txt"}, false},
        {"size without a cross", {"--script", "s", "--size", "720"}, true},
        {"zero size", {"--script", "s", "--size", "0x10"}, true},
        {"huge size", {"--script", "s", "--size", "100000x10"}, true},
        {"dpi not a number", {"--script", "s", "--dpi", "high"}, true},
        {"option without a value", {"--script"}, true},
        {"unknown option", {"--script", "s", "--fast", "1"}, true},
        {"player given a start time", {"--start-time", "1000"}, false},
        {"start time not a time", {"--script", "s", "--start-time", "noon"}, true},
    };
    for (const Case& c : cases) {
        RunnerOptions options;
        const auto result = options.parse(c.arguments, c.allowScript);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
    }
}

// The runner's clock may start at a chosen time, so that dates in title data can be tried.
TEST(RunnerOptions, TheStartTimeIsEpochSecondsOrALocalDate) {
    auto local = [](int year, int month, int day, int hour, int minute, int second) {
        std::tm date{};
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = day;
        date.tm_hour = hour;
        date.tm_min = minute;
        date.tm_sec = second;
        date.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&date));
    };
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    const Case cases[] = {
        {"1000000000", 1'000'000'000},
        {"0", 0},
        {"2030-01-02", local(2030, 1, 2, 0, 0, 0)},
        {"2024-02-29T18:05", local(2024, 2, 29, 18, 5, 0)},
        {"2017-05-30T23:59:59", local(2017, 5, 30, 23, 59, 59)},
        {"-1", std::nullopt},
        {"253402300800", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"2024-01-01T24:00", std::nullopt},
        {"2024-01-01T10:60", std::nullopt},
        {"2024-01-01 10:00", std::nullopt},
        {"2024-1-01", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"2024-01-01T10:00:00Z", std::nullopt},
        {"12ab", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunnerOptions::parseStartTime(c.text), c.seconds) << "\"" << c.text << "\"";

    RunnerOptions options;
    ASSERT_TRUE(options.parse({"--script", "s", "--start-time", "2030-01-02"}, true).ok);
    EXPECT_EQ(options.startTime, local(2030, 1, 2, 0, 0, 0));
    RunnerOptions unset;
    ASSERT_TRUE(unset.parse({"--script", "s"}, true).ok);
    EXPECT_FALSE(unset.startTime.has_value()) << "the real time at start";
}

}  // namespace
