/*
 * Loads the input through a file as a particle system, steps it frame by frame when creation
 * succeeds, then lets go of it before the next input.
 */
#include "engine/base/Ref.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/TextureCache.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzWorkspace.h"

namespace fuzz {

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 60;

}  // namespace

void particleTarget(const uint8_t* data, std::size_t size) {
    const std::string path = FuzzWorkspace::get().put("particle.plist", data, size);
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(path);
    if (system) {
        for (int frame = 0; frame < kFrames; ++frame)
            system->update(kFrame);
    }
    // The pool gives up its hold on the system first, then the textures are dropped.
    engine::AutoreleasePool::getInstance().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace fuzz
