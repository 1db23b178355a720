// Runs a shell command line to its end and keeps what it printed: for tests that start one of the
// project's programs.
#pragma once

#include <string>

namespace testing_support {

struct CommandOutput {
    int exitCode = -1;  // -1 when the command could not be run or did not exit
    std::string output;
};

// Both output streams are kept when `command` ends in "2>&1".
CommandOutput runCommand(const std::string& command);

}  // namespace testing_support
