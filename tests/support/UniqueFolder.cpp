/*
 * Makes temporary folders and removes them with their contents; a failed creation is reported as a
 * test failure and gives an empty path, which the destructor skips.
 */
#include "tests/support/UniqueFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <system_error>

namespace testing_support {

std::string makeUniqueFolder(const std::string& prefix) {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so afterwards the pattern is the real path.
    if (error || !::mkdtemp(pattern.data())) {
        ADD_FAILURE() << "cannot make a test folder from " << pattern;
        return "";
    }
    return pattern + "/";
}

UniqueFolder::UniqueFolder(const std::string& prefix) : path_(makeUniqueFolder(prefix)) {}

UniqueFolder::~UniqueFolder() {
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

}  // namespace testing_support
