// The headless runner's script: one command a line (wait, tap, tapf, drag, tapnode, background,
// foreground, shot, state, quit), "#" to the end of a line is a comment. Parsing checks every
// line up front, so a bad script fails before it runs, naming the line.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct RunnerCommand {
    enum class Kind { Wait, Tap, TapFraction, Drag, TapNode, Background, Foreground, Shot, State, Quit };

    Kind kind = Kind::Quit;
    int line = 0;                // 1-based line in the script
    std::vector<float> numbers;  // seconds, points or fractions, as the kind takes them
    std::string text;            // node name or shot file
};

class RunnerScript {
public:
    struct ParseResult {
        bool ok = false;
        std::vector<RunnerCommand> commands;
        int errorLine = 0;
        std::string error;
    };

    static ParseResult parse(const std::string& text);
    // The whole script file; false with an error text when it is missing, a folder or unreadable.
    static bool readFile(const std::string& path, std::string& text, std::string& error);
    static const char* kindName(RunnerCommand::Kind kind);
};

}  // namespace desktop
