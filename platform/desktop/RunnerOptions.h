// The command line shared by the desktop player and the headless runner:
// --data DIR --writable DIR --script FILE [--shots DIR] [--size WxH] [--lang TAG] [--dpi N]
// [--start-time TIME]; the script and the start time are the runner's alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct RunnerOptions {
    std::string dataDir;      // packaged resources root; the demo title when not given
    std::string writableDir;  // saves; a per-user data folder when not given
    std::string scriptFile;   // required by the runner, refused by the player
    std::string shotsDir;     // where `shot` and F12 write; the writable folder when not given
    int width = 720;
    int height = 1280;
    std::string languageTag = "en-US";
    int dpi = 320;
    // Where the runner's clock starts, in epoch seconds; the real time at start when not given.
    std::optional<int64_t> startTime;

    struct ParseResult {
        bool ok = false;
        std::string error;
    };
    // Reads argv[1..]; `allowScript` is false for the player, which takes neither the script nor
    // the start time.
    ParseResult parse(const std::vector<std::string>& arguments, bool allowScript);

    static std::string usage(const char* program, bool withScript);
    static std::string defaultWritableDir();
    // Epoch seconds, or a local date "YYYY-MM-DD" with an optional time "THH:MM" or "THH:MM:SS".
    static std::optional<int64_t> parseStartTime(const std::string& text);
};

}  // namespace desktop
