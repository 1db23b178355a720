// Folders that belong to one test alone: made by mkdtemp under the system's temporary folder, so
// that two checkouts testing at once on one machine, or two runs of one test, never share one.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A fresh empty folder whose name starts with `prefix`; its path ends in "/". Empty when it cannot
// be made. The caller removes it.
std::string makeUniqueFolder(const std::string& prefix);

// A unique folder removed with everything in it when the object ends.
class UniqueFolder {
public:
    explicit UniqueFolder(const std::string& prefix = "escape-test");
    ~UniqueFolder();
    UniqueFolder(const UniqueFolder&) = delete;
    UniqueFolder& operator=(const UniqueFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    std::filesystem::path operator/(const std::string& name) const {
        return std::filesystem::path(path_) / name;
    }

private:
    std::string path_;
};

}  // namespace testing_support
