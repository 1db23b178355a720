/*
 * Each factory builds a quad system and runs one of ParticleSystem's initialisers on it; create()
 * gives null when the initialiser cannot read the plist.
 */
#include "engine/scene/ParticleSystemQuad.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& system) { return system.initWithFile(plistFile); });
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int totalParticles) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& system) { return system.initWithTotalParticles(totalParticles); });
}

}  // namespace engine
