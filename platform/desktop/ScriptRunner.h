// Runs a parsed runner script against a set-up host: waits step whole 1/60 s frames, taps and
// drags go through the real touch dispatch, `state` prints the play state line, `shot` writes a
// picture. A `tapnode` that finds nothing stops the run with its line number.
#pragma once

#include <ostream>
#include <vector>

#include "platform/desktop/RunnerScript.h"

namespace desktop {

class DesktopHost;

class ScriptRunner {
public:
    explicit ScriptRunner(DesktopHost& host) : host_(host) {}

    // The exit code: 0 after `quit` or the last line, 1 at the first command that fails.
    int run(const std::vector<RunnerCommand>& commands, std::ostream& out, std::ostream& errors);

    static int framesFor(float seconds);

private:
    // False with `error` set when the command cannot be carried out.
    bool execute(const RunnerCommand& command, std::ostream& out, std::string& error);

    DesktopHost& host_;
};

}  // namespace desktop
