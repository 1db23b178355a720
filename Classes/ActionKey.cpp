#include "ActionKey.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/Value.h"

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

int ActionKey::numberArgument(const std::string& key, const char* prefix) {
    const std::size_t position = std::strlen(prefix) + 1;
    if (position >= key.size())
        return 0;
    return static_cast<int>(engine::parseLeadingInteger(std::string_view(key).substr(position)));
}

int ActionKey::lastDigit(const std::string& key) {
    if (key.empty())
        return 0;
    return std::atoi(key.substr(key.size() - 1).c_str());
}
