#include "HttpAccessManager.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include "DownloadManager.h"
#include "TransferBounds.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/event/EventDispatcher.h"
#include "engine/network/AsyncTaskPool.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/ZipReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

using engine::AsyncTaskPool;

namespace {

// On the HTTP road an entry goes to the I/O queue in pieces of this size, and reading ahead of
// the queue waits once this much is queued but not yet written: no entry is held whole.
constexpr std::size_t kWritePieceBytes = 256u << 10;
constexpr uint64_t kMaxQueuedWriteBytes = 4u << 20;

// One archive being unpacked: shared by its unpack task, its writes and its completion marker.
struct UnzipJob {
    // Ends with a slash unless empty, so an entry name can be appended directly.
    std::string outputDir;
    // Bytes the archive may still unpack to. Only the unpack task touches it once the job is set
    // up, so it needs no lock.
    uint64_t budget = 0;
    // Atomic because the unpack task and the queued writes can set it from different threads.
    std::atomic<bool> failed = false;

    // Guards queuedBytes, which the unpack task raises and the I/O queue lowers.
    std::mutex mutex;
    std::condition_variable written;
    uint64_t queuedBytes = 0;

    // The flag is never cleared, so one failure decides the report even if later entries succeed.
    void fail() { failed = true; }
};

// An empty path stays empty; adding a slash would turn it into the root folder.
std::string asFolder(std::string path) {
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Control bytes become '?', so a line break or NUL in a name cannot split or cut the log line. The
// unsigned type matters: UTF-8 bytes of 0x80 and above would be negative as signed char and be
// replaced too.
std::string entryNameForLog(const std::string& name) {
    std::string shown;
    for (unsigned char c : name)
        shown += c < 0x20 ? '?' : static_cast<char>(c);
    return shown;
}

// A path below the output folder, whose own parts were checked: every existing part must be a
// real folder, never a link, so that nothing planted in the folder can send a write elsewhere.
bool makeFolders(const std::string& outputDir, const std::string& relative) {
    // Walks the path one part at a time. With "/out/" and "a//b/" it tests "/out/a", skips the
    // empty part, then tests "/out/a/b". An empty relative path succeeds without touching the
    // disk.
    std::string path = outputDir;
    std::size_t start = 0;
    while (start < relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // Tested without a trailing slash, which would follow a link.
        path += part;
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0) {
            // EEXIST is accepted because something else may have created the part since the first
            // lstat; the second lstat then shows what really stands there.
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
            if (::lstat(path.c_str(), &status) != 0)
                return false;
        }
        if (!S_ISDIR(status.st_mode))
            return false;
        path += "/";
    }
    return true;
}

// Keeps the trailing slash: "a/b.txt" gives "a/", and a name without a slash gives an empty
// string.
std::string parentOf(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

// A file written under a temporary name in its own folder and renamed over the old file at the
// end, so that a failed or short write never leaves a truncated file under the entry's name.
class AtomicFile {
public:
    // The temporary file shares the folder of the target because rename cannot cross file systems.
    // mkstemp replaces the six X characters in temporary_ with a unique ending.
    explicit AtomicFile(std::string path) : path_(std::move(path)), temporary_(path_ + ".unzip-XXXXXX") {
        descriptor_ = ::mkstemp(temporary_.data());
        if (descriptor_ < 0) {
            error_ = errno;
            return;
        }
        // Set only once the file exists, so the destructor never unlinks a name that was not
        // created. mkstemp gives access to the owner alone, hence the wider mode set next.
        created_ = true;
        ::fchmod(descriptor_, 0644);
    }
    // Without a successful commit the temporary file is removed, which also covers an early
    // return.
    ~AtomicFile() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
        if (created_ && !committed_)
            ::unlink(temporary_.c_str());
    }
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // One call may take only part of the data: if 4096 of 10000 bytes are written, the loop goes
    // on with the remaining 5904. After the first error, including a failed mkstemp, nothing more
    // is written.
    bool write(const unsigned char* data, std::size_t size) {
        while (size > 0 && error_ == 0) {
            const ssize_t wrote = ::write(descriptor_, data, size);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0) {
                // A result of zero sets no errno, so EIO stands in for it and the loop cannot spin
                // forever.
                error_ = wrote < 0 ? errno : EIO;
                break;
            }
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return error_ == 0;
    }

    // Drops the file: commit then leaves the old one in place.
    void abandon() {
        // An earlier error is kept so that commit still logs the real cause; ECANCELED alone makes
        // commit fail quietly, as the caller has logged the reason.
        if (error_ == 0)
            error_ = ECANCELED;
    }

    // Ends the write; false (with a log line) when the new file is not in place.
    bool commit() {
        // Closed before the rename because close can still report a failed write. The close comes
        // first in the condition so that it also runs after an earlier error.
        if (descriptor_ >= 0 && ::close(descriptor_) != 0 && error_ == 0)
            error_ = errno;
        // Keeps the destructor from closing the same number again, which might belong to another
        // file by then.
        descriptor_ = -1;
        if (error_ == 0 && ::rename(temporary_.c_str(), path_.c_str()) != 0)
            error_ = errno;
        committed_ = error_ == 0;
        if (!committed_ && error_ != ECANCELED)
            engine::log("ファイルを書き出せません%s: %s", path_.c_str(), std::strerror(error_));
        return committed_;
    }

private:
    // Must stay declared before temporary_, whose initializer reads it.
    std::string path_;
    std::string temporary_;
    int descriptor_ = -1;
    // The first errno met; zero means that every step so far succeeded.
    int error_ = 0;
    bool created_ = false;
    bool committed_ = false;
};

// The result of write can be ignored because the file remembers its error and commit returns false
// for it. Empty data gives an empty file.
bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& data) {
    AtomicFile file(path);
    file.write(data.data(), data.size());
    return file.commit();
}

// Queues `write`, which takes `size` bytes, on the I/O queue, once the writes queued before it
// leave room; called from the unpack task, which it holds back while they do not.
void queueWrite(const std::shared_ptr<UnzipJob>& job, uint64_t size, std::function<void()> write) {
    {
        std::unique_lock lock(job->mutex);
        job->written.wait(
            lock, [&] { return job->queuedBytes == 0 || job->queuedBytes + size <= kMaxQueuedWriteBytes; });
        job->queuedBytes += size;
    }
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO,
                                          [job, size, write = std::move(write)] {
                                              write();
                                              {
                                                  std::lock_guard lock(job->mutex);
                                                  job->queuedBytes -= size;
                                              }
                                              job->written.notify_all();
                                          });
}

// One entry written through the I/O queue piece by piece: its first piece makes the file, its
// last puts it in place. The file is touched on the I/O queue only.
struct QueuedFile {
    explicit QueuedFile(std::string path) : path(std::move(path)) {}
    const std::string path;
    std::unique_ptr<AtomicFile> file;
    // A piece could not be written: the rest of the entry need not be read.
    std::atomic<bool> failed = false;
};

// Queues a piece of the entry; the last one also says whether the whole entry was read.
void queuePiece(const std::shared_ptr<UnzipJob>& job, const std::shared_ptr<QueuedFile>& queued,
                std::vector<unsigned char> piece, bool last, bool readWhole) {
    const uint64_t size = piece.size();
    queueWrite(job, size, [job, queued, piece = std::move(piece), last, readWhole] {
        if (!queued->file)
            queued->file = std::make_unique<AtomicFile>(queued->path);
        AtomicFile& file = *queued->file;
        if (!file.write(piece.data(), piece.size()))
            queued->failed = true;
        if (!last)
            return;
        if (!readWhole)
            file.abandon();
        if (file.commit())
            engine::log("endOfWriteFile: %s", queued->path.c_str());
        else
            job->fail();
        queued->file.reset();
    });
}

// When the file system cannot be asked, the maximum is returned, so the space check then refuses
// nothing. The cast comes before the product to keep it in 64 bits.
uint64_t freeBytes(const std::string& folder) {
    struct statvfs status;
    if (::statvfs(folder.c_str(), &status) != 0)
        return UINT64_MAX;
    return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
}

// Refuses an archive whose declared contents exceed the bound or the free space before writing
// anything; the reads themselves stop at the bound too, as a declared size may lie.
bool fitsOnDisk(const engine::ZipReader& reader, const UnzipJob& job) {
    uint64_t declared = 0;
    // Summed without wrapping: two huge sizes must not add up to a small one.
    for (const auto& entry : reader.entries())
        declared = entry.size > UINT64_MAX - declared ? UINT64_MAX : declared + entry.size;
    // A total equal to the budget still passes. A sum that would overflow has been held at
    // UINT64_MAX instead of wrapping round.
    if (declared > job.budget) {
        engine::log("zipの展開後のサイズ%lluが上限%lluを超えるため、展開しません。",
                    static_cast<unsigned long long>(declared), static_cast<unsigned long long>(job.budget));
        return false;
    }
    if (declared > freeBytes(job.outputDir)) {
        engine::log("空き容量が足りないため、zipを展開しません。%llu",
                    static_cast<unsigned long long>(declared));
        return false;
    }
    return true;
}

// Unpacks one entry; false when it is skipped or cannot be read. A write that fails fails the job
// itself, where it happens.
bool unpackEntry(const std::shared_ptr<UnzipJob>& job, const engine::ZipReader& reader, std::size_t index,
                 bool writeHere) {
    const engine::ZipReader::Entry& entry = reader.entries()[index];
    const std::string& name = entry.name;
    engine::log("ダウンロードしたzipファイルは%s", entryNameForLog(name).c_str());
    if (!HttpAccessManager::isSafeEntryName(name)) {
        engine::log("zipの項目[%s]は出力先の外を指すため、書き出しません。", entryNameForLog(name).c_str());
        return false;
    }
    if (entry.isLink) {
        engine::log("zipの項目[%s]はリンクのため、作りません。", entryNameForLog(name).c_str());
        return false;
    }
    if (name.back() == '/') {
        engine::log("ディレクトリを作成する");
        if (makeFolders(job->outputDir, name))
            return true;
        engine::log("ディレクトリを作成できません%s%s", job->outputDir.c_str(), name.c_str());
        return false;
    }
    // Archives need not list a file's folders before it.
    if (!makeFolders(job->outputDir, parentOf(name))) {
        engine::log("ディレクトリを作成できません%s%s", job->outputDir.c_str(), parentOf(name).c_str());
        return false;
    }
    const std::string path = job->outputDir + name;
    engine::log("pushToWriteFile: %s", path.c_str());
    std::string error;
    uint64_t read = 0;
    bool readWhole = false;
    if (writeHere) {
        // On the I/O queue the entry streams straight into its file.
        AtomicFile file(path);
        readWhole = reader.readEntry(
            index, job->budget,
            [&](const uint8_t* bytes, std::size_t size) {
                read += size;
                return file.write(bytes, size);
            },
            error);
        if (!readWhole)
            file.abandon();
        if (file.commit())
            engine::log("endOfWriteFile: %s", path.c_str());
        else
            job->fail();
    } else {
        // Elsewhere it goes to the I/O queue in pieces, behind the writes queued before it.
        auto queued = std::make_shared<QueuedFile>(path);
        std::vector<unsigned char> piece;
        piece.reserve(kWritePieceBytes);
        readWhole = reader.readEntry(
            index, job->budget,
            [&](const uint8_t* bytes, std::size_t size) {
                read += size;
                piece.insert(piece.end(), bytes, bytes + size);
                if (piece.size() >= kWritePieceBytes) {
                    queuePiece(job, queued, std::move(piece), false, true);
                    piece.clear();
                    piece.reserve(kWritePieceBytes);
                }
                return !queued->failed;
            },
            error);
        queuePiece(job, queued, std::move(piece), true, readWhole);
    }
    job->budget -= std::min(read, job->budget);
    if (!readWhole)
        engine::log("zipの項目[%s]を読めません: %s", entryNameForLog(name).c_str(), error.c_str());
    return readWhole;
}

// The unpack task. On the I/O queue (writeHere) each file is written at once, in the order a
// queued write would have had; on another queue they go to the I/O queue in pieces. Either
// way the completion is queued last on the I/O queue, after every write of the archive.
void unpackArchive(const std::shared_ptr<UnzipJob>& job, const uint8_t* bytes, std::size_t size,
                   bool writeHere, HttpAccessManager::Completion done) {
    std::string error;
    std::unique_ptr<engine::ZipReader> reader;
    // The folder itself is tested, not through its trailing "/", which would follow a link.
    const std::string folder = withoutTrailingSlashes(job->outputDir);
    struct stat status;
    const bool found = ::lstat(folder.c_str(), &status) == 0;
    if (found && S_ISLNK(status.st_mode)) {
        engine::log("出力先%sはリンクのため、zipを展開しません。", job->outputDir.c_str());
        job->fail();
    } else if (!found || !S_ISDIR(status.st_mode)) {
        engine::log("出力先%sがないため、zipを展開しません。", job->outputDir.c_str());
        job->fail();
    } else if (!(reader = engine::ZipReader::openFromMemory(bytes, size, error))) {
        engine::log("zipファイルを開けません: %s", error.c_str());
        job->fail();
    } else if (!fitsOnDisk(*reader, *job)) {
        job->fail();
    } else {
        for (std::size_t index = 0; index < reader->entries().size(); ++index) {
            if (!unpackEntry(job, *reader, index, writeHere))
                job->fail();
        }
    }
    // The completion marker: the I/O queue reports it after every write of the archive.
    HttpAccessManager::pushToWriteFile(
        [job, done = std::move(done)](bool) {
            if (done)
                done(!job->failed);
        },
        "", {});
}

std::shared_ptr<UnzipJob> startUnzip(const std::string& outputDir) {
    engine::log("zipを展開します%s", outputDir.c_str());
    HttpAccessManager::postNotification("httpsunzip");
    auto job = std::make_shared<UnzipJob>();
    job->outputDir = asFolder(outputDir);
    job->budget = TransferBounds::unzipMaxBytes();
    engine::FileUtils& files = *engine::FileUtils::getInstance();
    if (!files.isDirectoryExist(job->outputDir)) {
        engine::log("出力先がないので、生成しておきます。%s", job->outputDir.c_str());
        files.createDirectory(job->outputDir);
    }
    return job;
}

}  // namespace

bool HttpAccessManager::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    // System calls receive the name through c_str(), which ends at a NUL, so the path used could
    // differ from the one checked.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes. A trailing slash
    // only adds one empty last part.
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

void HttpAccessManager::downloadZip(const std::string& url, const std::string& outputDir, Completion done) {
    engine::log("ダウンロードしているので、ダウンロード中の通知を発行");
    createHttpRequest(url, outputDir, std::move(done));
}

// Unlike downloadZip, this road posts progress while the transfer runs.
void HttpAccessManager::downloadZipp(const std::string& url, const std::string& outputDir, Completion done) {
    engine::log("ダウンロードしているので、ダウンロード中の通知を発行");
    createDownloader(url, outputDir, std::move(done));
}

void HttpAccessManager::createHttpRequest(const std::string& url, const std::string& outputDir,
                                          Completion done) {
    engine::log("出力先%s url%s", outputDir.c_str(), url.c_str());
    auto* request = new engine::HttpRequest();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setLimits(TransferBounds::transferLimits());
    request->setResponseCallback([done, outputDir](engine::HttpClient*, engine::HttpResponse* response) {
        const bool succeeded = response && response->isSucceed();
        engine::log("ダウンロードの成功有無を確認%d", succeeded ? 1 : 0);
        if (succeeded && !response->getResponseData().empty()) {
            pushToUnzip(done, outputDir, response);
            return;
        }
        if (response && !succeeded)
            engine::log("ダウンロードに失敗しました: %s", response->getErrorBuffer().c_str());
        if (done)
            done(false);
    });
    engine::log("ダウンロードサイズを表示します%zd", static_cast<ssize_t>(request->getRequestDataSize()));
    engine::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void HttpAccessManager::createDownloader(const std::string& url, const std::string& outputDir,
                                         Completion done) {
    DownloadManager::getInstance()->startDownload(
        url,
        [done, outputDir](const engine::DownloadTask&, std::vector<unsigned char>& data) {
            engine::log("downloaded success[%s]", outputDir.c_str());
            if (data.empty()) {
                engine::log("ダウンロードしたデータが空です。");
                if (done)
                    done(false);
            } else {
                pushToUnzip(done, outputDir, data);
            }
            // The bytes are no longer needed here, because pushToUnzip has copied them into its
            // task.
            DownloadManager::getInstance()->cancelDownload();
        },
        [](const engine::DownloadTask&, int64_t, int64_t totalBytesReceived, int64_t totalBytesExpected) {
            // A length the server did not tell gives no percentage.
            if (totalBytesExpected <= 0) {
                engine::log("download progress %lld bytes", static_cast<long long>(totalBytesReceived));
                return;
            }
            // Computed in double because a float cannot hold large byte counts exactly; 512 of
            // 2048 bytes gives 25.
            const float percent = static_cast<float>(static_cast<double>(totalBytesReceived) * 100 /
                                                     static_cast<double>(totalBytesExpected));
            engine::log("download progress %.0f%%   %lld/%lld", percent,
                        static_cast<long long>(totalBytesReceived),
                        static_cast<long long>(totalBytesExpected));
            postNotification("downloadProgress", engine::Value(percent));
        },
        [done](const engine::DownloadTask&, int errorCode, int, const std::string& errorText) {
            engine::log("downloading error %s,,エラーコード%d", errorText.c_str(), errorCode);
            if (done)
                done(false);
        });
}

void HttpAccessManager::pushToUnzip(Completion done, const std::string& outputDir,
                                    engine::HttpResponse* response) {
    if (!response) {
        if (done)
            done(false);
        return;
    }
    auto job = startUnzip(outputDir);
    // Keeps the body alive until the task has read it. The matching release runs after the task,
    // and queued writes hold their own copies of the data.
    response->retain();
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_OTHER,
        [job, response, done = std::move(done)] {
            const auto& body = response->getResponseData();
            unpackArchive(job, body.data(), body.size(), false, done);
        },
        [response] { response->release(); });
}

void HttpAccessManager::pushToUnzip(Completion done, const std::string& outputDir,
                                    std::vector<unsigned char>& bytes) {
    auto job = startUnzip(outputDir);
    // Taken before queueing, so the logged time includes the wait in the queue.
    const auto started = std::chrono::steady_clock::now();
    AsyncTaskPool::getInstance()->enqueue(
        AsyncTaskPool::TaskType::TASK_IO,
        [job, bytes, started, done = std::move(done)] {
            unpackArchive(job, bytes.data(), bytes.size(), true, done);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
            engine::log("チェックを完了しました。%.3f秒かかりまし", elapsed.count());
        },
        [] { engine::log("読み込みが完了しました"); });
}

void HttpAccessManager::pushToWriteFile(Completion done, const std::string& path,
                                        std::vector<unsigned char> data) {
    engine::log("pushToWriteFile: %s", path.c_str());
    auto ok = std::make_shared<bool>(true);
    std::function<void()> write;
    // No path and no bytes is the completion marker: nothing to write, its report is the answer.
    if (!path.empty() || !data.empty()) {
        write = [ok, path, data = std::move(data)] {
            *ok = writeFileAtomically(path, data);
            if (*ok)
                engine::log("endOfWriteFile: %s", path.c_str());
        };
    }
    AsyncTaskPool::getInstance()->enqueue(AsyncTaskPool::TaskType::TASK_IO, std::move(write),
                                          [ok, done = std::move(done)] {
                                              if (done)
                                                  done(*ok);
                                          });
}

// The name is copied because the dispatch may run after the caller's text is gone; a null name
// becomes an empty one.
void HttpAccessManager::postNotification(const char* name) {
    engine::Director::getInstance()->getScheduler()->runOnMainThread([name = std::string(name ? name : "")] {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
    });
}

void HttpAccessManager::postNotification(const char* name, const engine::Value& value) {
    engine::Director::getInstance()->getScheduler()->runOnMainThread(
        [name = std::string(name ? name : ""), value] {
            // A local copy gives listeners a pointer that lasts only for the dispatch, so they
            // must copy what they keep. A null value arrives as a null pointer.
            engine::Value data = value;
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                name, data.isNull() ? nullptr : &data);
        });
}
