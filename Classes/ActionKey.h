// How the view, the close-up and the room scripts read the custom action keys: a step is named
// either by the whole key or by a prefix, and a prefixed key carries its argument after the prefix
// and one separator character ("ball_1" is ball 1, "rotate_12" piece 12).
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
    // The whole text after the prefix and its separator read as a decimal number, as atoi reads
    // it; 0 when the key ends before it.
    static int numberArgument(const std::string& key, const char* prefix);
    // The key's last character as a digit; 0 when it is none.
    static int lastDigit(const std::string& key);
};
