#include "engine/network/ZipReader.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <optional>

namespace engine {

namespace {

// Joined byte by byte, so neither alignment nor the host's byte order matters: 0x50 0x4B gives
// 0x4B50.
uint16_t readLittle16(const uint8_t* at) {
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}

uint32_t readLittle32(const uint8_t* at) {
    return static_cast<uint32_t>(readLittle16(at)) | static_cast<uint32_t>(readLittle16(at + 2)) << 16;
}

uint64_t readLittle64(const uint8_t* at) {
    return static_cast<uint64_t>(readLittle32(at)) | static_cast<uint64_t>(readLittle32(at + 4)) << 32;
}

// Whether `length` bytes from `offset` lie inside an archive of `size` bytes, tested so that
// no offset read from the archive can wrap.
bool fits(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// The names as the central directory stores them. libzip turns a NUL inside a name into a
// space, which would hide it; none when the directory does not fit in the bytes.
std::optional<std::vector<std::string>> storedNames(const uint8_t* data, std::size_t size) {
    constexpr std::size_t kEndRecord = 22;
    constexpr std::size_t kLocator = 20;
    constexpr std::size_t kEndRecord64 = 56;
    constexpr std::size_t kEntryHeader = 46;
    if (size < kEndRecord)
        return std::nullopt;
    std::size_t end = size - kEndRecord;
    const std::size_t lowest = size > kEndRecord + 0xFFFF ? size - kEndRecord - 0xFFFF : 0;
    while (readLittle32(data + end) != 0x06054b50) {
        if (end == lowest)
            return std::nullopt;
        --end;
    }
    uint64_t count = readLittle16(data + end + 10);
    uint64_t directorySize = readLittle32(data + end + 12);
    std::size_t directoryEnd = end;
    if (end >= kLocator && readLittle32(data + end - kLocator) == 0x07064b50) {
        // The zip64 end record lies whole before its locator.
        const std::size_t locator = end - kLocator;
        const uint64_t record = readLittle64(data + locator + 8);
        if (!fits(record, kEndRecord64, locator) || readLittle32(data + record) != 0x06064b50)
            return std::nullopt;
        count = readLittle64(data + record + 32);
        directorySize = readLittle64(data + record + 40);
        directoryEnd = static_cast<std::size_t>(record);
    }
    if (directorySize > directoryEnd)
        return std::nullopt;
    std::size_t at = directoryEnd - static_cast<std::size_t>(directorySize);
    std::vector<std::string> names;
    // Each entry takes at least its header, so a count past what the directory holds runs out.
    for (uint64_t i = 0; i < count; ++i) {
        if (!fits(at, kEntryHeader, directoryEnd) || readLittle32(data + at) != 0x02014b50)
            return std::nullopt;
        const std::size_t nameLength = readLittle16(data + at + 28);
        const std::size_t rest = nameLength + readLittle16(data + at + 30) + readLittle16(data + at + 32);
        if (!fits(at + kEntryHeader, rest, directoryEnd))
            return std::nullopt;
        names.emplace_back(reinterpret_cast<const char*>(data + at + kEntryHeader), nameLength);
        at += kEntryHeader + rest;
    }
    return names;
}

bool isLinkEntry(zip_t* zip, zip_uint64_t index) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return false;
    // The Unix mode is in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, whose type bits 0xA000 mean
    // a link.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

struct ZipReader::Archive {
    zip_t* zip = nullptr;
    ~Archive() {
        if (zip)
            zip_discard(zip);
    }
};

ZipReader::ZipReader(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}

// Defined here, where Archive is complete, since unique_ptr needs the whole type to delete it.
ZipReader::~ZipReader() = default;

std::unique_ptr<ZipReader> ZipReader::openFromMemory(const uint8_t* data, std::size_t size,
                                                     std::string& error) {
    // libzip reads no bytes at all as an empty archive; the smallest real one has its end record.
    if (size < 22) {
        error = "too short to be a zip archive";
        return nullptr;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &zipError);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!zip) {
        error = zip_error_strerror(&zipError);
        if (source)
            zip_source_free(source);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);

    auto archive = std::make_unique<Archive>();
    archive->zip = zip;
    std::unique_ptr<ZipReader> reader(new ZipReader(std::move(archive)));

    // Names are judged by what the directory stores: an archive whose directory cannot be walked
    // here, or holds another count than libzip reads, is refused whole.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    const std::optional<std::vector<std::string>> names = storedNames(data, size);
    if (!names) {
        error = "the central directory does not fit in the archive";
        return nullptr;
    }
    if (count < 0 || names->size() != static_cast<uint64_t>(count)) {
        error = "the central directory holds another count of entries than the archive reads as";
        return nullptr;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, index, ZIP_FL_ENC_RAW, &stat) != 0) {
            error = zip_strerror(zip);
            return nullptr;
        }
        Entry entry;
        entry.name = (*names)[index];
        entry.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
        entry.isLink = isLinkEntry(zip, index);
        reader->entries_.push_back(std::move(entry));
    }
    return reader;
}

bool ZipReader::readEntry(std::size_t index, uint64_t maxBytes, const Sink& sink, std::string& error) const {
    if (index >= entries_.size()) {
        error = "no such entry";
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_->zip, index, 0);
    if (!file) {
        error = zip_strerror(archive_->zip);
        return false;
    }
    const uint64_t declared = entries_[index].size;
    uint64_t total = 0;
    uint8_t buffer[64 * 1024];
    bool ok = true;
    while (true) {
        const zip_int64_t read = zip_fread(file, buffer, sizeof buffer);
        if (read < 0) {
            error = zip_file_strerror(file);
            ok = false;
            break;
        }
        // Reading on to the end, rather than stopping at the declared size, lets libzip compare
        // the checksum.
        if (read == 0)
            break;
        total += static_cast<uint64_t>(read);
        // The declared size may lie: a small header over a huge stream is stopped here.
        if (total > declared || total > maxBytes) {
            error = total > declared ? "the data is longer than the archive declares"
                                     : "the data is larger than " + std::to_string(maxBytes) + " bytes";
            ok = false;
            break;
        }
        // The limits are checked first, so the sink gets no byte past them, though it may already
        // hold earlier pieces when the read fails.
        if (!sink(buffer, static_cast<std::size_t>(read))) {
            error = "the data could not be taken";
            ok = false;
            break;
        }
    }
    if (ok && total != declared) {
        error = "the data is shorter than the archive declares";
        ok = false;
    }
    zip_fclose(file);
    return ok;
}

}  // namespace engine
