// Property lists nested as deep as the engine's reader allows, and a thread with a small stack to
// walk them on: the main thread that also hosts the Java VM has about 1 MiB of stack, and a tree
// at the bound must be read, written, copied, compared and destroyed within a part of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace testing_support {

// The deepest nesting the reader takes, the root counted.
constexpr int kNestingBound = 256;
// A quarter of what the Java VM leaves the main thread.
constexpr std::size_t kSmallStackBytes = 256 * 1024;

// The XML of a value nested `levels` deep, itself counted: dicts and arrays in turn, each holding
// a leaf beside the next level.
std::string nestedPlistValue(int levels);
// A whole document whose root is such a value.
std::string nestedPlistDocument(int levels);

// Runs `work` to its end on a thread of its own whose stack is `bytes` long.
void runOnStackOf(std::size_t bytes, const std::function<void()>& work);

}  // namespace testing_support
