// Reads a zip archive held in memory (libzip). Names come as the archive stores them, NUL bytes
// included; what a name may do to a path is the caller's to judge.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ZipReader {
public:
    struct Entry {
        std::string name;   // the stored bytes of the name
        uint64_t size = 0;  // the unpacked size the archive declares
        bool isLink = false;
    };
    // Receives the data of an entry piece by piece; answers false to stop.
    using Sink = std::function<bool(const uint8_t* data, std::size_t size)>;

    // Null, with the reason in `error`, when the bytes are not a readable archive, an archive
    // whose central directory does not fit in the bytes or counts other entries than libzip
    // reads included. The bytes must outlive the reader.
    static std::unique_ptr<ZipReader> openFromMemory(const uint8_t* data, std::size_t size,
                                                     std::string& error);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }

    // Streams the data of entry `index` into the sink. False, with the reason in `error`, when
    // the data is corrupt (a bad checksum included), longer than the declared size or than
    // `maxBytes`, or when the sink stopped.
    bool readEntry(std::size_t index, uint64_t maxBytes, const Sink& sink, std::string& error) const;

private:
    struct Archive;
    explicit ZipReader(std::unique_ptr<Archive> archive);

    std::unique_ptr<Archive> archive_;
    std::vector<Entry> entries_;
};

}  // namespace engine
