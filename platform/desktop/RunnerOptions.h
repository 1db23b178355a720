// The command line shared by the desktop player and the headless runner:
// --data DIR --writable DIR --script FILE [--shots DIR] [--size WxH] [--lang TAG] [--dpi N].
#pragma once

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

    struct ParseResult {
        bool ok = false;
        std::string error;
    };
    // Reads argv[1..]; `allowScript` is false for the player.
    ParseResult parse(const std::vector<std::string>& arguments, bool allowScript);

    static std::string usage(const char* program, bool withScript);
    static std::string defaultWritableDir();
};

}  // namespace desktop
