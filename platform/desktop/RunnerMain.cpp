// escape-runner: the desktop player without a window, driven by a script of taps and waits,
// printing the play state and writing screenshots, on a clock that moves with the frames it
// steps. Exit 0 when the script ran through, 1 at the first bad or failing line (named by its
// number) or when the game cannot start (no Java VM among others), 2 for a bad command line.
// However the script ends, the game goes to the background before the program ends.

#include <iostream>
#include <sstream>

#include "platform/desktop/DesktopHost.h"
#include "platform/desktop/RunnerOptions.h"
#include "platform/desktop/RunnerScript.h"
#include "platform/desktop/ScriptRunner.h"

int main(int argc, char** argv) {
    desktop::RunnerOptions options;
    options.dataDir = ESCAPE_DEFAULT_DATA_DIR;
    const auto parsed = options.parse(std::vector<std::string>(argv + 1, argv + argc), true);
    if (!parsed.ok) {
        std::cerr << "escape-runner: " << parsed.error << "\n"
                  << desktop::RunnerOptions::usage("escape-runner", true) << "\n";
        return 2;
    }

    std::string text;
    std::string error;
    if (!desktop::RunnerScript::readFile(options.scriptFile, text, error)) {
        std::cerr << "escape-runner: " << error << "\n";
        return 1;
    }
    const auto script = desktop::RunnerScript::parse(text);
    if (!script.ok) {
        std::cerr << "escape-runner: " << options.scriptFile << " line " << script.errorLine << ": "
                  << script.error << "\n";
        return 1;
    }

    desktop::DesktopHost host(options, desktop::DesktopHost::Sound::Recorded,
                              desktop::DesktopHost::Time::Simulated);
    if (!host.setUp(error) || !host.start(error)) {
        std::cerr << "escape-runner: " << error << "\n";
        return 1;
    }
    std::ostringstream failures;
    const int code = desktop::ScriptRunner(host).run(script.commands, std::cout, failures);
    host.quit();
    if (code != 0)
        std::cerr << "escape-runner: " << options.scriptFile << " " << failures.str();
    return code;
}
