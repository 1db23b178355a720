// The zip road of the title data: fetches an archive by an HTTP GET or through the downloader,
// or takes bytes the cloud bridge fetched, unpacks it into a folder on the task pool's queues and
// reports once, on the main thread, after the last write. An entry that could leave the folder,
// a link, a corrupt entry, a failed write, an archive past the size bound or an output folder
// that is a link makes the report false; nothing is ever written outside the folder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class HttpResponse;
}

class HttpAccessManager {
public:
    using Completion = std::function<void(bool ok)>;

    static void downloadZip(const std::string& url, const std::string& outputDir, Completion done);
    static void downloadZipp(const std::string& url, const std::string& outputDir, Completion done);
    static void createHttpRequest(const std::string& url, const std::string& outputDir, Completion done);
    static void createDownloader(const std::string& url, const std::string& outputDir, Completion done);

    static void pushToUnzip(Completion done, const std::string& outputDir, engine::HttpResponse* response);
    static void pushToUnzip(Completion done, const std::string& outputDir, std::vector<unsigned char>& bytes);
    // Queues one whole-file write on the I/O queue; done(ok) follows on the main thread. With no
    // path and no bytes it writes nothing and answers true: the report marks the end of every
    // write queued before it.
    static void pushToWriteFile(Completion done, const std::string& path, std::vector<unsigned char> data);

    static void postNotification(const char* name);
    static void postNotification(const char* name, const engine::Value& value);

    // Whether an archive entry of this name may be written under the output folder: not
    // absolute, no ".." part, no backslash, no drive letter, no NUL.
    static bool isSafeEntryName(const std::string& name);
};
