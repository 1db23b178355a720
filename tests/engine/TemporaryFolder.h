// A fresh folder under the system's temporary folder for one test, removed with everything in
// it when the test ends. The engine's writable folder points into it while it lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"
#include "tests/support/UniqueFolder.h"

namespace testing_support {

class TemporaryFolder {
public:
    TemporaryFolder() {
        path_ = makeUniqueFolder("escape-test");
        previousWritable_ = engine::FileUtils::getInstance()->getWritablePath();
        previousSearch_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setWritablePath(path_);
    }
    ~TemporaryFolder() {
        engine::FileUtils::getInstance()->setWritablePath(previousWritable_);
        engine::FileUtils::getInstance()->setSearchPaths(previousSearch_);
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    // Writes a file directly, without the engine, for setting up a case.
    std::string put(const std::string& name, const std::string& bytes) const {
        const std::string full = file(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
        return full;
    }

    static std::string read(const std::string& fullPath) {
        std::ifstream stream(fullPath, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

private:
    std::string path_;
    std::string previousWritable_;
    std::vector<std::string> previousSearch_;
};

}  // namespace testing_support
