// Runs a fuzz target's body on a thread with the stack the headless runner's main thread has,
// so that a reader's recursion meets the bound it meets in the game.
#pragma once

#include <cstddef>
#include <functional>

namespace fuzz {

// The runner's main thread also hosts the Java VM, which leaves it about 1 MiB of the system's
// 8 MiB (the runner's nesting test meets the same bound).
constexpr std::size_t kRunnerStackBytes = std::size_t{1} << 20;

// Runs `body` on a thread of kRunnerStackBytes of stack and waits for it to end. The thread is
// made on first use and kept: one thread per input would cost more than most inputs.
void runOnRunnerStack(const std::function<void()>& body);

}  // namespace fuzz
