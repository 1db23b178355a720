// Sprite frames by name, read from the atlas property lists that texture packers write (the
// "frame"/"offset"/"rotated"/"sourceSize" form and the later "textureRect"/"spriteOffset"/
// "spriteSourceSize"/"textureRotated" form). Frame sizes come from the atlas, not the picture.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Adds every frame of the atlas; the texture is the file given, or the atlas's
    // "metadata"/"textureFileName" beside the plist, or the plist's name with ".png". False and a
    // log line when the atlas is missing or broken; single broken frames are skipped with a log
    // line. A plist loaded before is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null and a log line when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // The same without the log line, for callers that only probe.
    bool hasSpriteFrame(const std::string& name) const;

    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;

    bool readAtlas(const std::string& plist, ValueMap& atlas, std::string& fullPath) const;
    bool addFrames(const std::string& fullPath, const ValueMap& atlas, Texture2D* texture,
                   const std::string& textureFile);
    std::string textureFileFor(const std::string& plistFullPath, const ValueMap& atlas) const;

    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames_;
    // Atlas full path -> the frames it added, so that removing one atlas leaves a frame of the
    // same name that a later atlas replaced.
    std::map<std::string, std::vector<std::pair<std::string, const SpriteFrame*>>> loadedFiles_;
};

}  // namespace engine
