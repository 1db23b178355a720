// plist-dump FILE: prints a property list as one line of JSON, read through the engine's own
// reader, for inspecting save and description files and checking the reader against others.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: plist-dump FILE\n");
        return 2;
    }
    std::error_code error;
    const std::string path = std::filesystem::absolute(argv[1], error).string();
    const engine::PlistReadResult read = engine::FileUtils::getInstance()->readPlist(path);
    switch (read.status) {
        case engine::PlistStatus::Ok:
            std::printf("%s\n", read.value.getDescription().c_str());
            return 0;
        case engine::PlistStatus::Missing:
            std::fprintf(stderr, "plist-dump: %s: no such file\n", argv[1]);
            return 2;
        case engine::PlistStatus::Unreadable:
            std::fprintf(stderr, "plist-dump: %s: not a readable property list\n", argv[1]);
            return 2;
    }
    return 2;
}
