// Files for the engine and the game: search paths for the title's packaged data, a writable
// folder for saves, whole-file reads and atomic whole-file writes, and property-list files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Value.h"

namespace engine {

enum class PlistStatus { Ok, Missing, Unreadable };

struct PlistReadResult {
    Value value;
    PlistStatus status = PlistStatus::Missing;
};

class FileUtils {
public:
    static FileUtils* getInstance();

    // Always ends in "/". Defaults to a per-user data folder; tests and the player set it.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& dir);

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPath(const std::string& dir);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // First match in the search paths; "" when none. An absolute path that exists passes
    // through. The writable folder is not searched.
    std::string fullPathForFilename(const std::string& name) const;

    bool isFileExist(const std::string& path) const;
    bool isDirectoryExist(const std::string& path) const;
    bool createDirectory(const std::string& path);  // parents too; true when it exists after
    bool removeFile(const std::string& path);       // a missing file is not an error
    bool removeDirectory(const std::string& path);  // the whole tree
    bool renameFile(const std::string& from, const std::string& to);

    // Whole-file reads through the search paths; empty when missing or unreadable.
    std::string getStringFromFile(const std::string& path) const;
    std::vector<uint8_t> getDataFromFile(const std::string& path) const;

    // Atomic whole-file writes to a full path: the old file stays as it was on failure. The
    // writable folder is made when a write finds it missing; other folders must exist. What
    // killed writes to the same path left is removed on the first write to it in each process.
    bool writeStringToFile(const std::string& text, const std::string& path);
    bool writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path);

    // Removes what killed writes left in a folder of the writable path, whichever file they
    // were writing (".NAME.tmp-XXXXXX"): our own regular files only, never one still locked by
    // its writer. Other folders are left alone.
    void sweepStaleTemporariesInFolder(const std::string& dir) const;

    // Property lists. The map and vector getters answer empty when the file is missing,
    // unreadable or of the other root kind; readPlist tells those cases apart. With an
    // expected root (MAP or VECTOR), a root of the other kind reads as Unreadable.
    ValueMap getValueMapFromFile(const std::string& path) const;
    ValueVector getValueVectorFromFile(const std::string& path) const;
    PlistReadResult readPlist(const std::string& path, Value::Type expectedRoot = Value::Type::NONE) const;
    bool writeToFile(const ValueMap& map, const std::string& path);
    bool writeValueVectorToFile(const ValueVector& vector, const std::string& path);

    // Test seam: called after the temporary file is written and flushed, before the rename.
    using BeforeRenameHook = std::function<void(const std::string& temporaryPath)>;
    void setBeforeRenameHookForTesting(BeforeRenameHook hook) { beforeRename_ = std::move(hook); }

private:
    FileUtils();
    std::string resolveForReading(const std::string& path) const;
    // The first candidate of the search paths that exists, and what it is; an empty path when none.
    struct Located {
        std::string path;
        std::filesystem::file_status status;
    };
    Located locate(const std::string& name) const;
    bool writeAtomically(const char* bytes, std::size_t size, const std::string& path);
    // Answers whether this process had not swept beside `path` yet, and marks it swept.
    bool firstSweepOf(const std::string& path) const;

    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    BeforeRenameHook beforeRename_;
    // Saves this process has swept beside. Once per process is enough: what an earlier process's
    // killed write left goes before this one first writes there, and every load sweeps again.
    mutable std::mutex sweptMutex_;
    mutable std::unordered_set<std::string> swept_;
    mutable unsigned sweptInProcess_ = 0;
};

}  // namespace engine
