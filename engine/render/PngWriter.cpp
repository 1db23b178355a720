#include "engine/render/PngWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// An SDL stream that appends everything written to a byte vector.
size_t appendToVector(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1);
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size * count);
    return count;
}

Sint64 vectorSize(SDL_RWops* stream) {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(stream->hidden.unknown.data1)->size());
}

Sint64 vectorSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // The encoder only asks where it is; it never moves back.
    return whence == RW_SEEK_CUR && offset == 0 ? vectorSize(stream) : -1;
}

int closeNothing(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

std::vector<uint8_t> PngWriter::encode(SDL_Surface* surface) {
    std::vector<uint8_t> bytes;
    if (!surface)
        return bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream)
        return bytes;
    stream->size = vectorSize;
    stream->seek = vectorSeek;
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = appendToVector;
    stream->close = closeNothing;
    stream->hidden.unknown.data1 = &bytes;
    if (IMG_SavePNG_RW(surface, stream, 1) != 0) {
        log("render: cannot encode PNG: %s", IMG_GetError());
        bytes.clear();
    }
    return bytes;
}

bool PngWriter::write(SDL_Surface* surface, const std::string& path) {
    const std::vector<uint8_t> bytes = encode(surface);
    if (bytes.empty())
        return false;
    if (!FileUtils::getInstance()->writeDataToFile(bytes, path)) {
        log("render: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
