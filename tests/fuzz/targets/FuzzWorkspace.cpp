#include "tests/fuzz/targets/FuzzWorkspace.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fuzz {

FuzzWorkspace& FuzzWorkspace::get() {
    static FuzzWorkspace workspace;
    return workspace;
}

FuzzWorkspace::FuzzWorkspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "escape-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("escape fuzz: cannot make a work folder");
        std::abort();
    }
    folder_ = pattern + "/";
    // Millions of inputs, nearly all of them bad: their log lines would drown the fuzzer's own.
    engine::setLogToStderr(false);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setWritablePath(folder_ + "writable/");
    files->setSearchPaths({folder_, std::string(ESCAPE_FIXTURES_DIR) + "/title/"});
}

// The folder goes when the process ends normally; an abort leaves it for the one who looks.
FuzzWorkspace::~FuzzWorkspace() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string FuzzWorkspace::put(const std::string& name, const uint8_t* data, std::size_t size) const {
    const std::string path = folder_ + name;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzz
