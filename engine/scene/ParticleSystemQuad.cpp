#include "engine/scene/ParticleSystemQuad.h"

namespace engine {

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    auto* system = new ParticleSystemQuad();
    if (system->initWithFile(plistFile)) return static_cast<ParticleSystemQuad*>(system->autorelease());
    delete system;
    return nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int totalParticles) {
    auto* system = new ParticleSystemQuad();
    if (system->initWithTotalParticles(totalParticles)) return static_cast<ParticleSystemQuad*>(system->autorelease());
    delete system;
    return nullptr;
}

}  // namespace engine
