// Runs a fuzz target's body on a thread with the stack the headless runner's main thread has,
// so that a reader's recursion meets the bound it meets in the game.
#pragma once

#include <cstddef>
#include <functional>

namespace fuzz {

// The runner sets no stack size of its own: its main thread has the system's default limit.
constexpr std::size_t kRunnerStackBytes = std::size_t{8} << 20;

// Runs `body` on a thread of kRunnerStackBytes of stack and waits for it to end. The thread is
// made on first use and kept: one thread per input would cost more than most inputs.
void runOnRunnerStack(const std::function<void()>& body);

}  // namespace fuzz
