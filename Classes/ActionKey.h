// How a room script reads the custom action keys handed to it: a step is named either by the
// whole key or by a prefix, and a prefixed key carries one argument character after the prefix
// and its separator ("ball_1" is ball 1).
#pragma once

#include <string>

class ActionKey {
public:
    static bool isWhole(const std::string& key, const char* name);
    static bool hasPrefix(const std::string& key, const char* prefix);
    // The character after the prefix and its separator, as text; empty when the key ends before
    // it ("ball_" and "ball" alike).
    static std::string argument(const std::string& key, const char* prefix);
    // The argument read as atoi reads it: a digit is its value, anything else (or nothing) 0.
    static int digitArgument(const std::string& key, const char* prefix);
};
