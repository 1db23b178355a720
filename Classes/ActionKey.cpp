#include "ActionKey.h"

#include <cstdlib>
#include <cstring>

bool ActionKey::isWhole(const std::string& key, const char* name) {
    return key == name;
}

bool ActionKey::hasPrefix(const std::string& key, const char* prefix) {
    return key.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string ActionKey::argument(const std::string& key, const char* prefix) {
    // The separator is one character of any kind; only the character after it is read.
    const std::size_t position = std::strlen(prefix) + 1;
    if (position >= key.size())
        return "";
    return key.substr(position, 1);
}

int ActionKey::digitArgument(const std::string& key, const char* prefix) {
    return std::atoi(argument(key, prefix).c_str());
}
