/*
 * Writes the input to a file, since the cache loads by path, then empties the frame and texture
 * caches so that no input starts with another's leftovers.
 */
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzWorkspace.h"

namespace fuzz {

void atlasTarget(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzWorkspace::get().put("atlas.plist", data, size);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(path);
    frames->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace fuzz
