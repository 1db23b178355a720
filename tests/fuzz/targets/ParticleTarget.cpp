#include <string_view>

#include "engine/base/Ref.h"
#include "engine/platform/Plist.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/TextureCache.h"
#include "tests/fuzz/targets/FuzzTargets.h"
#include "tests/fuzz/targets/FuzzWorkspace.h"

namespace fuzz {

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 60;

// Until the emitter bounds its work (a particle budget from a setting, a bounded emission per
// frame, dead particles removed in linear time), files that ask for more than these are known to
// exhaust memory or hang; they are left out so that the target keeps looking for faults that are
// not known yet.
constexpr long long kKnownSafeParticles = 2000;
constexpr float kKnownSafeEmissionRate = 100000;

bool asksForKnownUnboundedWork(std::string_view bytes) {
    const std::optional<engine::Value> root = engine::Plist::parse(bytes, "fuzz input");
    if (!root || root->getType() != engine::Value::Type::MAP)
        return false;
    const long long particles = engine::valueAt(root->asValueMap(), "maxParticles").asInt64();
    return particles > kKnownSafeParticles || particles < 0;
}

}  // namespace

void particleTarget(const uint8_t* data, std::size_t size) {
    if (asksForKnownUnboundedWork(std::string_view(reinterpret_cast<const char*>(data), size)))
        return;
    const std::string path = FuzzWorkspace::get().put("particle.plist", data, size);
    engine::ParticleSystemQuad* system = engine::ParticleSystemQuad::create(path);
    if (system && !(system->getEmissionRate() > kKnownSafeEmissionRate)) {
        for (int frame = 0; frame < kFrames; ++frame)
            system->update(kFrame);
    }
    engine::AutoreleasePool::getInstance().clear();
    engine::TextureCache::getInstance()->removeAllTextures();
}

}  // namespace fuzz
