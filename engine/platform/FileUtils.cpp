#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Plist.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// Reads a whole regular file; false when it is missing, not a regular file, or cannot be read.
template <class Container>
bool readWholeFile(const std::string& path, Container& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat facts {};
    bool ok = ::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode);
    if (ok) {
        out.resize(static_cast<size_t>(facts.st_size));
        size_t filled = 0;
        while (filled < out.size()) {
            const ssize_t got = ::read(fd, reinterpret_cast<char*>(out.data()) + filled, out.size() - filled);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += static_cast<size_t>(got);
        }
        // A file that shrank while it was read answers what it held.
        out.resize(filled);
        ok = filled == static_cast<size_t>(facts.st_size);
    }
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const char* bytes, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string defaultWritablePath() {
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome && *dataHome) {
        return withTrailingSlash(dataHome) + "escape/";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return withTrailingSlash(home) + ".local/share/escape/";
    }
    return "/tmp/escape/";
}

// The temporary file of a write to dir/name is "dir/.name.tmp-XXXXXX", the last six characters
// letters and digits drawn for each try.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;
constexpr int kTemporaryNameTries = 100;

struct SplitPath {
    std::string dir;  // "." for a bare name, "/" at the root
    std::string name;
};

SplitPath splitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string temporaryPrefix(const std::string& name) {
    return "." + name + std::string(kTemporaryInfix);
}

bool isRandomSuffix(std::string_view suffix) {
    if (suffix.size() != kTemporaryRandomLength)
        return false;
    for (char c : suffix) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool isTemporaryNameOf(std::string_view entry, const std::string& prefix) {
    return entry.size() > prefix.size() && entry.substr(0, prefix.size()) == prefix &&
           isRandomSuffix(entry.substr(prefix.size()));
}

// ".NAME.tmp-XXXXXX" for any file name NAME.
bool isTemporaryName(std::string_view entry) {
    if (entry.size() <= kTemporaryInfix.size() + kTemporaryRandomLength + 1 || entry.front() != '.')
        return false;
    const std::size_t infix = entry.size() - kTemporaryRandomLength - kTemporaryInfix.size();
    return entry.substr(infix, kTemporaryInfix.size()) == kTemporaryInfix &&
           isRandomSuffix(entry.substr(infix + kTemporaryInfix.size()));
}

// Removes what killed writes left in `folder` before their rename, among the entries `isStale`
// names. Only our own regular files go, and never one whose write still holds its lock.
template <class IsStale>
void sweepStaleTemporariesIn(const std::string& folder, IsStale isStale) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isStale(std::string_view(entry->d_name)))
            continue;
        const std::string candidate = (folder == "/" ? "/" : folder + "/") + entry->d_name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat facts {};
        if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(candidate.c_str()) == 0) {
            log("FileUtils: removed %s, left by a write that did not finish", candidate.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// What writes to `path` killed left beside it.
void sweepStaleTemporaries(const std::string& path) {
    const SplitPath split = splitPath(path);
    const std::string prefix = temporaryPrefix(split.name);
    sweepStaleTemporariesIn(split.dir,
                            [&prefix](std::string_view entry) { return isTemporaryNameOf(entry, prefix); });
}

// Names need only differ from those other writers hold at the moment: O_EXCL refuses a taken
// one (a link included), and the next try draws again.
void drawTemporarySuffix(std::string& temporary) {
    static constexpr std::string_view kLetters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static const uint64_t seed =
        splitMix64(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<uint64_t>(::getpid()) << 32);
    static std::atomic<uint64_t> draws{0};
    uint64_t bits = splitMix64(seed + draws.fetch_add(1, std::memory_order_relaxed));
    for (std::size_t i = temporary.size() - kTemporaryRandomLength; i < temporary.size(); ++i) {
        temporary[i] = kLetters[bits % kLetters.size()];
        bits /= kLetters.size();
    }
}

// Created with the mode of any new file (0644 less the umask), so that no fchmod is needed.
int createTemporaryFile(std::string& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        drawTemporarySuffix(temporary);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// A forked child is a process of its own, which has swept nothing yet.
std::atomic<unsigned> processGeneration{1};

void countForkedProcess() {
    processGeneration.fetch_add(1, std::memory_order_relaxed);
}

const char* rootName(Value::Type type) {
    return type == Value::Type::MAP ? "a dictionary" : type == Value::Type::VECTOR ? "an array" : "a value";
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() : writablePath_(defaultWritablePath()) {
    ::pthread_atfork(nullptr, nullptr, countForkedProcess);
}

std::string FileUtils::getWritablePath() const {
    return writablePath_;
}

void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir.empty() ? defaultWritablePath() : withTrailingSlash(dir);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    searchPaths_.clear();
    for (std::string& path : paths)
        addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& dir) {
    std::string path = withTrailingSlash(dir);
    for (const std::string& existing : searchPaths_) {
        if (existing == path)
            return;
    }
    searchPaths_.push_back(std::move(path));
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    return locate(name).path;
}

// One look at each candidate: its status says both that it exists and what it is.
FileUtils::Located FileUtils::locate(const std::string& name) const {
    const fs::file_status missing(fs::file_type::not_found);
    if (name.empty())
        return {"", missing};
    std::error_code error;
    if (isAbsolute(name)) {
        const fs::file_status status = fs::status(name, error);
        return fs::exists(status) ? Located{name, status} : Located{"", missing};
    }
    for (const std::string& dir : searchPaths_) {
        std::string candidate = dir + name;
        const fs::file_status status = fs::status(candidate, error);
        if (fs::exists(status))
            return {std::move(candidate), status};
    }
    return {"", missing};
}

std::string FileUtils::resolveForReading(const std::string& path) const {
    return fullPathForFilename(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    return fs::is_regular_file(locate(path).status);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return fs::is_directory(locate(path).status);
}

bool FileUtils::createDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(path, error);
    if (fs::is_directory(path, error))
        return true;
    log("FileUtils: cannot create the folder %s", path.c_str());
    return false;
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty())
        return false;
    if (::unlink(path.c_str()) == 0 || errno == ENOENT)
        return true;
    log("FileUtils: cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

bool FileUtils::removeDirectory(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    // remove_all does not follow links, so a link inside the tree never reaches outside it.
    fs::remove_all(path, error);
    if (!error)
        return true;
    log("FileUtils: cannot remove the folder %s: %s", path.c_str(), error.message().c_str());
    return false;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    log("FileUtils: cannot rename %s to %s: %s", from.c_str(), to.c_str(), std::strerror(errno));
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string text;
    const std::string full = resolveForReading(path);
    if (full.empty() || !readWholeFile(full, text))
        return {};
    return text;
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& path) const {
    std::vector<uint8_t> bytes;
    const std::string full = resolveForReading(path);
    if (full.empty() || !readWholeFile(full, bytes))
        return {};
    return bytes;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& path) {
    return writeAtomically(text.data(), text.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& bytes, const std::string& path) {
    return writeAtomically(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path);
}

// The old file is never touched until the new one is whole on disk: a temporary file in the
// same folder (so the rename stays on one file system) is written, flushed, then renamed over.
// The folder itself is not flushed: after a power cut the folder holds the old file or the new
// one, each whole.
bool FileUtils::writeAtomically(const char* bytes, std::size_t size, const std::string& path) {
    if (path.empty() || path.back() == '/') {
        log("FileUtils: cannot write to \"%s\": not a file path", path.c_str());
        return false;
    }
    const auto [dir, name] = splitPath(path);
    std::string temporary = (dir == "/" ? "/" : dir + "/") + temporaryPrefix(name) + "XXXXXX";
    if (firstSweepOf(path))
        sweepStaleTemporaries(path);

    int fd = createTemporaryFile(temporary);
    // On a first launch the writable folder may not exist yet; other folders are the caller's.
    if (fd < 0 && errno == ENOENT && withTrailingSlash(dir) == writablePath_ && createDirectory(dir))
        fd = createTemporaryFile(temporary);
    if (fd < 0) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // Held until the file is renamed or gone, so that a sweep by another writer leaves it alone.
    ::flock(fd, LOCK_EX);
    const bool written = writeAll(fd, bytes, size) && ::fsync(fd) == 0;
    const int savedError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        log("FileUtils: cannot write %s: %s", path.c_str(), std::strerror(written ? errno : savedError));
        ::unlink(temporary.c_str());
        return false;
    }
    if (beforeRename_)
        beforeRename_(temporary);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        log("FileUtils: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool FileUtils::firstSweepOf(const std::string& path) const {
    std::lock_guard lock(sweptMutex_);
    const unsigned process = processGeneration.load(std::memory_order_relaxed);
    if (sweptInProcess_ != process) {
        swept_.clear();
        sweptInProcess_ = process;
    }
    return swept_.insert(path).second;
}

void FileUtils::sweepStaleTemporariesInFolder(const std::string& dir) const {
    // Only the writable folder holds saves; packaged data is never swept.
    if (dir.empty() || dir.rfind(writablePath_, 0) != 0)
        return;
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    sweepStaleTemporariesIn(folder, isTemporaryName);
}

PlistReadResult FileUtils::readPlist(const std::string& path, Value::Type expectedRoot) const {
    PlistReadResult result;
    // Saves live in the writable folder (packaged data is never swept); what killed writes left
    // beside one goes when it is loaded, even when the save itself was never written whole.
    if (path.rfind(writablePath_, 0) == 0) {
        firstSweepOf(path);
        sweepStaleTemporaries(path);
    }
    const std::string full = resolveForReading(path);
    std::string bytes;
    if (full.empty()) {
        result.status = PlistStatus::Missing;
        return result;
    }
    if (!readWholeFile(full, bytes)) {
        log("FileUtils: cannot read %s", full.c_str());
        result.status = PlistStatus::Unreadable;
        return result;
    }
    std::optional<Value> value = Plist::parse(bytes, full);
    if (!value) {
        result.status = PlistStatus::Unreadable;
        return result;
    }
    if (expectedRoot != Value::Type::NONE && value->getType() != expectedRoot) {
        log("FileUtils: cannot read %s: the root is %s where %s was expected", full.c_str(),
            rootName(value->getType()), rootName(expectedRoot));
        result.status = PlistStatus::Unreadable;
        return result;
    }
    result.value = std::move(*value);
    result.status = PlistStatus::Ok;
    return result;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& path) const {
    PlistReadResult result = readPlist(path, Value::Type::MAP);
    if (result.status != PlistStatus::Ok)
        return {};
    return std::move(result.value.mutableMap());
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& path) const {
    PlistReadResult result = readPlist(path, Value::Type::VECTOR);
    if (result.status != PlistStatus::Ok)
        return {};
    return std::move(result.value.mutableVector());
}

bool FileUtils::writeToFile(const ValueMap& map, const std::string& path) {
    return writeStringToFile(Plist::serialize(map), path);
}

bool FileUtils::writeValueVectorToFile(const ValueVector& vector, const std::string& path) {
    return writeStringToFile(Plist::serialize(vector), path);
}

}  // namespace engine
