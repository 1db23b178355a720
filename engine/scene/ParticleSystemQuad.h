// The particle system the game creates: each particle is one textured quad when drawn.
#pragma once

#include <string>

#include "engine/scene/ParticleSystem.h"

namespace engine {

class ParticleSystemQuad : public ParticleSystem {
public:
    // Null and a log line when the file is missing or not a particle plist.
    static ParticleSystemQuad* create(const std::string& plistFile);
    static ParticleSystemQuad* createWithTotalParticles(int totalParticles);

    ParticleSystemQuad() = default;
};

}  // namespace engine
