/*
 * Turns atlas property lists into named sprite frames and hands them out by name. Loading resolves
 * the plist to its full path, reads it, settles the texture and then parses the entries one by
 * one, the keys inside an entry deciding which of three layouts applies. Two maps work together:
 * frames_ owns the frames by name, while loadedFiles_ notes per atlas path which names and frames
 * it brought in. That record stops a second reading of the same plist and lets one atlas be taken
 * out without touching names since given to other frames.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <cctype>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Reads exactly `count` numbers from texts like "{{1,2},{3,4}}" or "{5, -6.5}"; anything but
// braces, commas, blanks and numbers makes the text invalid.
bool parseNumbers(const std::string& text, std::size_t count, float* out) {
    std::size_t found = 0;
    const char* cursor = text.c_str();
    while (*cursor) {
        const char c = *cursor;
        // Punctuation is skipped wherever it stands, so only the numbers and their count matter:
        // "{{1,2},{3,4}}" and "1 2 3 4" both give four.
        if (c == '{' || c == '}' || c == ',' || std::isspace(static_cast<unsigned char>(c))) {
            ++cursor;
            continue;
        }
        char* end = nullptr;
        const float number = std::strtof(cursor, &end);
        // No progress means a character that starts no number. The count is tested before the
        // write, so a surplus number fails instead of running past the end of out.
        if (end == cursor || found == count)
            return false;
        out[found++] = number;
        cursor = end;
    }
    return found == count;
}

bool parseRect(const Value& value, Rect& rect) {
    float n[4];
    if (value.getType() != Value::Type::STRING || !parseNumbers(value.asString(), 4, n))
        return false;
    rect = Rect(n[0], n[1], n[2], n[3]);
    // rect is already overwritten when a negative size is refused, so callers must go by the
    // result.
    return rect.size.width >= 0 && rect.size.height >= 0;
}

bool parsePoint(const Value& value, Vec2& point) {
    float n[2];
    if (value.getType() != Value::Type::STRING || !parseNumbers(value.asString(), 2, n))
        return false;
    point = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& value, Size& size) {
    Vec2 pair;
    if (!parsePoint(value, pair) || pair.x < 0 || pair.y < 0)
        return false;
    size = Size(pair.x, pair.y);
    return true;
}

struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// The oldest form: plain numbers per field.
bool readNumericFrame(const ValueMap& entry, FrameGeometry& frame) {
    frame.rect = Rect(valueAt(entry, "x").asFloat(), valueAt(entry, "y").asFloat(),
                      valueAt(entry, "width").asFloat(), valueAt(entry, "height").asFloat());
    frame.offset = Vec2(valueAt(entry, "offsetX").asFloat(), valueAt(entry, "offsetY").asFloat());
    // A negative original size is taken by its magnitude, -64 as 64.
    frame.originalSize = Size(std::abs(valueAt(entry, "originalWidth").asFloat()),
                              std::abs(valueAt(entry, "originalHeight").asFloat()));
    return frame.rect.size.width >= 0 && frame.rect.size.height >= 0;
}

// An absent key takes the fallback; a present one must parse.
bool optionalPoint(const ValueMap& entry, std::string_view key, Vec2& point) {
    const Value& value = valueAt(entry, key);
    return value.isNull() || parsePoint(value, point);
}

bool optionalSize(const ValueMap& entry, std::string_view key, Size& size, const Size& fallback) {
    const Value& value = valueAt(entry, key);
    if (value.isNull()) {
        size = fallback;
        return true;
    }
    return parseSize(value, size);
}

bool readTextFrame(const ValueMap& entry, FrameGeometry& frame) {
    frame.rotated = valueAt(entry, "rotated").asBool();
    // Without "sourceSize" the frame counts as untrimmed and its own size becomes the original
    // size.
    return parseRect(valueAt(entry, "frame"), frame.rect) && optionalPoint(entry, "offset", frame.offset) &&
           optionalSize(entry, "sourceSize", frame.originalSize, frame.rect.size);
}

bool readLaterFrame(const ValueMap& entry, FrameGeometry& frame) {
    Rect textureRect;
    Size spriteSize;
    if (!parseRect(valueAt(entry, "textureRect"), textureRect) ||
        !optionalSize(entry, "spriteSize", spriteSize, textureRect.size)) {
        return false;
    }
    // "spriteSize" overrides the size in "textureRect": {{10,20},{32,48}} with a "spriteSize" of
    // {48,32} gives origin 10,20 and size 48 x 32. Without "spriteSize" the rect keeps its own
    // size.
    frame.rect = Rect(textureRect.origin, spriteSize);
    frame.rotated = valueAt(entry, "textureRotated").asBool();
    for (const Value& alias : valueAt(entry, "aliases").asValueVector()) {
        // An alias that is not a string is passed over without failing the frame.
        if (alias.getType() == Value::Type::STRING)
            frame.aliases.push_back(alias.asString());
    }
    return optionalPoint(entry, "spriteOffset", frame.offset) &&
           optionalSize(entry, "spriteSourceSize", frame.originalSize, spriteSize);
}

// The layout is told entry by entry from a key it contains. "textureRect" is tested first, and an
// entry with none of the three keys is malformed.
bool readFrame(const ValueMap& entry, FrameGeometry& frame) {
    if (entry.count("textureRect"))
        return readLaterFrame(entry, frame);
    if (entry.count("frame"))
        return readTextFrame(entry, frame);
    if (entry.count("x"))
        return readNumericFrame(entry, frame);
    return false;
}

// The slash is kept so that a file name can be appended directly; a path without a slash gives an
// empty folder.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* cache = new SpriteFrameCache();
    return cache;
}

// A true result promises that "frames" is a dictionary, which addFrames relies on when it walks
// the entries.
bool SpriteFrameCache::readAtlas(const std::string& plist, ValueMap& atlas, std::string& fullPath) const {
    fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    if (fullPath.empty()) {
        log("SpriteFrameCache: atlas \"%s\" not found", plist.c_str());
        return false;
    }
    PlistReadResult read = FileUtils::getInstance()->readPlist(fullPath);
    if (read.status != PlistStatus::Ok || read.value.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: atlas \"%s\" cannot be read", fullPath.c_str());
        return false;
    }
    atlas = read.value.asValueMap();
    if (valueAt(atlas, "frames").getType() != Value::Type::MAP) {
        log("SpriteFrameCache: atlas \"%s\" has no \"frames\" dictionary", fullPath.c_str());
        return false;
    }
    return true;
}

std::string SpriteFrameCache::textureFileFor(const std::string& plistFullPath, const ValueMap& atlas) const {
    const std::string named = valueAt(valueAt(atlas, "metadata").asValueMap(), "textureFileName").asString();
    if (!named.empty())
        return folderOf(plistFullPath) + named;
    const auto dot = plistFullPath.find_last_of('.');
    const auto slash = plistFullPath.find_last_of('/');
    // A dot starts an extension only after the last slash: "/res/hero.plist" becomes
    // "/res/hero.png", while "/res/v1.2/hero" has its dot in the folder part and becomes
    // "/res/v1.2/hero.png".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plistFullPath.substr(0, dot) : plistFullPath) + ".png";
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    ValueMap atlas;
    std::string fullPath;
    if (!readAtlas(plist, atlas, fullPath))
        return false;
    const std::string textureFile = textureFileFor(fullPath, atlas);
    return addFrames(fullPath, atlas, TextureCache::getInstance()->addImage(textureFile), textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // For an atlas already loaded, textureFile is ignored and the frames keep the texture they
    // have.
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    ValueMap atlas;
    std::string fullPath;
    if (!readAtlas(plist, atlas, fullPath))
        return false;
    return addFrames(fullPath, atlas, TextureCache::getInstance()->addImage(textureFile), textureFile);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSpriteFramesWithFileLoaded(plist))
        return true;
    ValueMap atlas;
    std::string fullPath;
    if (!readAtlas(plist, atlas, fullPath))
        return false;
    // Without a texture the frames still get a file name, worked out from the atlas as in the form
    // that takes only the plist.
    return addFrames(fullPath, atlas, texture,
                     texture ? texture->getPath() : textureFileFor(fullPath, atlas));
}

bool SpriteFrameCache::addFrames(const std::string& fullPath, const ValueMap& atlas, Texture2D* texture,
                                 const std::string& textureFile) {
    // Sizes come from the atlas, so a missing picture still leaves usable frames headless.
    if (!texture)
        log("SpriteFrameCache: atlas \"%s\" has no loadable texture \"%s\"", fullPath.c_str(),
            textureFile.c_str());
    // Creating this record is what marks the atlas as loaded, and it stays even when entries below
    // are skipped.
    auto& added = loadedFiles_[fullPath];
    for (const auto& [name, entry] : valueAt(atlas, "frames").asValueMap()) {
        FrameGeometry geometry;
        if (entry.getType() != Value::Type::MAP || !readFrame(entry.asValueMap(), geometry)) {
            log("SpriteFrameCache: frame \"%s\" of atlas \"%s\" is malformed, skipped", name.c_str(),
                fullPath.c_str());
            continue;
        }
        auto* frame = new SpriteFrame();
        // The readers have already refused negative sizes, so init accepts this geometry.
        frame->init(texture, textureFile, geometry.rect, geometry.rotated, geometry.offset,
                    geometry.originalSize);
        RefPtr<SpriteFrame> held(frame);
        // The held reference is taken before the creating one is given up; the other way round the
        // count would reach zero and the frame would be gone.
        frame->release();
        // The latest atlas wins a shared name; whoever still holds the earlier frame keeps it
        // alive.
        frames_[name] = held;
        added.emplace_back(name, frame);
        for (const std::string& alias : geometry.aliases) {
            // An alias is a second name for the same object, recorded as well so that removing the
            // atlas drops it too.
            frames_[alias] = held;
            added.emplace_back(alias, frame);
        }
    }
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    return !fullPath.empty() && loadedFiles_.count(fullPath) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    // Nothing goes into loadedFiles_, so a different frame put under an atlas's name outlives the
    // removal of that atlas.
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        log("SpriteFrameCache: no sprite frame named \"%s\"", name.c_str());
        return nullptr;
    }
    return found->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
    return frames_.count(name) > 0;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plist);
    // If the plist can no longer be found, the argument itself is tried as the key, which works
    // when it is the full path recorded at loading.
    auto loaded = loadedFiles_.find(fullPath.empty() ? plist : fullPath);
    if (loaded == loadedFiles_.end())
        return;
    for (const auto& [name, frame] : loaded->second) {
        auto current = frames_.find(name);
        // The recorded pointer is only compared, not followed, because the record does not keep
        // the frame alive.
        if (current != frames_.end() && current->second.get() == frame)
            frames_.erase(current);
    }
    loadedFiles_.erase(loaded);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps go together: with loadedFiles_ left as it was, adding the same atlas again would
    // return at once and bring no frames back.
    frames_.clear();
    loadedFiles_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the map entry's own reference, so a frame that a sprite still holds
        // stays.
        it = it->second->getReferenceCount() == 1 ? frames_.erase(it) : std::next(it);
    }
}

}  // namespace engine
