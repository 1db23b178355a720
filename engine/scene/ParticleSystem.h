// A particle emitter read from a particle plist (the usual designer keys), with every
// parameter settable afterwards. It simulates its particles in update(dt) from its own seeded
// random source, so the same seed and the same frames give the same particles. Colour
// components outside 0..1 are kept as given and clamped only when drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // FREE: particles stay where they were emitted when the emitter moves; RELATIVE and
    // GROUPED: they move with it.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    static constexpr float DURATION_INFINITY = -1;
    static constexpr float START_SIZE_EQUAL_TO_END_SIZE = -1;
    static constexpr float START_RADIUS_EQUAL_TO_END_RADIUS = -1;
    // No system holds more particles than the setting of this name (a positive whole number)
    // allows, or than the default when it is unset: a file asking for more is cut down with a
    // log line rather than reserving gigabytes.
    static constexpr const char* PARTICLE_LIMIT_SETTING = "ParticleLimit";
    static constexpr int DEFAULT_PARTICLE_LIMIT = 10000;
    static int getParticleLimit();

    struct Particle {
        Vec2 position;       // relative to where it was emitted from
        Vec2 startPosition;  // the emitter's world position at emission (FREE), else zero
        Color4F color;
        Color4F deltaColor;
        float size = 0;
        float deltaSize = 0;
        float rotation = 0;
        float deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode
        Vec2 direction;
        float radialAccel = 0;
        float tangentialAccel = 0;
        // Radius mode
        float angle = 0;
        float degreesPerSecond = 0;
        float radius = 0;
        float deltaRadius = 0;
    };

    // Null and a log line when the file is missing or not a particle plist.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithTotalParticles(int totalParticles);

    bool init() override;
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDictionary(const ValueMap& dictionary, const std::string& folder = "");
    virtual bool initWithTotalParticles(int totalParticles);

    void update(float dt) override;

    // Emits again from the start, dropping the particles alive.
    void resetSystem();
    // Stops emitting; live particles run out.
    void stopSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= totalParticles_; }
    void setAutoRemoveOnFinish(bool remove) { autoRemoveOnFinish_ = remove; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    void setRandomSeed(uint32_t seed);

    const std::vector<Particle>& getParticles() const { return particles_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // The colour as drawn: components clamped to 0..1.
    static Color4F clampedColor(const Color4F& color);
    // Where a particle is drawn, in this node's coordinates: free particles stay where they were
    // emitted in the world when the emitter moves on.
    Vec2 getParticleDrawPosition(const Particle& particle) const;

    int getTotalParticles() const { return totalParticles_; }
    void setTotalParticles(int total);
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    float getElapsed() const { return elapsed_; }
    Mode getEmitterMode() const { return mode_; }
    void setEmitterMode(Mode mode) { mode_ = mode; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    const Vec2& getSourcePosition() const { return sourcePosition_; }
    void setSourcePosition(const Vec2& position) { sourcePosition_ = position; }
    const Vec2& getPosVar() const { return posVar_; }
    void setPosVar(const Vec2& variance) { posVar_ = variance; }
    float getLife() const { return life_; }
    void setLife(float life) { life_ = life; }
    float getLifeVar() const { return lifeVar_; }
    void setLifeVar(float variance) { lifeVar_ = variance; }
    float getAngle() const { return angle_; }
    void setAngle(float degrees) { angle_ = degrees; }
    float getAngleVar() const { return angleVar_; }
    void setAngleVar(float degrees) { angleVar_ = degrees; }
    float getStartSize() const { return startSize_; }
    void setStartSize(float size) { startSize_ = size; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setStartSizeVar(float variance) { startSizeVar_ = variance; }
    float getEndSize() const { return endSize_; }
    void setEndSize(float size) { endSize_ = size; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setEndSizeVar(float variance) { endSizeVar_ = variance; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColor(const Color4F& color) { startColor_ = color; }
    const Color4F& getStartColorVar() const { return startColorVar_; }
    void setStartColorVar(const Color4F& variance) { startColorVar_ = variance; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColor(const Color4F& color) { endColor_ = color; }
    const Color4F& getEndColorVar() const { return endColorVar_; }
    void setEndColorVar(const Color4F& variance) { endColorVar_ = variance; }
    float getStartSpin() const { return startSpin_; }
    void setStartSpin(float degrees) { startSpin_ = degrees; }
    float getStartSpinVar() const { return startSpinVar_; }
    void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
    float getEndSpin() const { return endSpin_; }
    void setEndSpin(float degrees) { endSpin_ = degrees; }
    float getEndSpinVar() const { return endSpinVar_; }
    void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
    // Particles per second; files without the key emit totalParticles over one life.
    float getEmissionRate() const { return emissionRate_; }
    void setEmissionRate(float rate) { emissionRate_ = rate; }

    // Gravity mode
    const Vec2& getGravity() const { return gravity_; }
    void setGravity(const Vec2& gravity) { gravity_ = gravity; }
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    float getSpeedVar() const { return speedVar_; }
    void setSpeedVar(float variance) { speedVar_ = variance; }
    float getRadialAccel() const { return radialAccel_; }
    void setRadialAccel(float accel) { radialAccel_ = accel; }
    float getRadialAccelVar() const { return radialAccelVar_; }
    void setRadialAccelVar(float variance) { radialAccelVar_ = variance; }
    float getTangentialAccel() const { return tangentialAccel_; }
    void setTangentialAccel(float accel) { tangentialAccel_ = accel; }
    float getTangentialAccelVar() const { return tangentialAccelVar_; }
    void setTangentialAccelVar(float variance) { tangentialAccelVar_ = variance; }
    bool getRotationIsDir() const { return rotationIsDir_; }
    void setRotationIsDir(bool rotationIsDir) { rotationIsDir_ = rotationIsDir; }

    // Radius mode
    float getStartRadius() const { return startRadius_; }
    void setStartRadius(float radius) { startRadius_ = radius; }
    float getStartRadiusVar() const { return startRadiusVar_; }
    void setStartRadiusVar(float variance) { startRadiusVar_ = variance; }
    float getEndRadius() const { return endRadius_; }
    void setEndRadius(float radius) { endRadius_ = radius; }
    float getEndRadiusVar() const { return endRadiusVar_; }
    void setEndRadiusVar(float variance) { endRadiusVar_ = variance; }
    float getRotatePerSecond() const { return rotatePerSecond_; }
    void setRotatePerSecond(float degrees) { rotatePerSecond_ = degrees; }
    float getRotatePerSecondVar() const { return rotatePerSecondVar_; }
    void setRotatePerSecondVar(float degrees) { rotatePerSecondVar_ = degrees; }

    // The particle picture named by the file (resolved beside it); "" when none.
    const std::string& getTextureFileName() const { return textureFileName_; }
    // Names another picture and loads it.
    void setTextureFileName(const std::string& file);
    bool hasEmbeddedTexture() const { return embeddedTexture_; }
    // The picture the particles show, loaded with the particle file: the named picture when it
    // is there, else the one the file carries inside. Null: none, and they are drawn as dots.
    Texture2D* getTexture() const { return texture_.get(); }
    int getBlendFuncSource() const { return blendSource_; }
    int getBlendFuncDestination() const { return blendDestination_; }
    const std::string& getPlistFile() const { return plistFile_; }

    ParticleSystem() = default;

private:
    // The requested total within the limit.
    int boundedTotal(int requested) const;
    // The steps of reading a particle description, in the order they depend on each other:
    // the emission rate falls back on the life read before it.
    void readDurationAndBlend(const ValueMap& dictionary);
    void readColours(const ValueMap& dictionary);
    void readParameters(const ValueMap& dictionary);
    void readEmitter(const ValueMap& dictionary);
    void readEmissionRate(const ValueMap& dictionary);
    void readTexture(const ValueMap& dictionary, const std::string& folder);
    Texture2D* namedTexture() const;
    void loadTexture(const ValueMap& dictionary);
    void addParticle();
    void initParticle(Particle& particle);
    void updateParticle(Particle& particle, float dt);
    // Uniform in -1..1 from the system's own generator: the same on every platform.
    float randomMinus1To1();
    // Each system its own stream, in the order systems are made, so that systems started
    // together (the clear scene's confetti, one per colour) do not draw the same particles, and
    // a run that makes the same systems draws the same particles again.
    static uint64_t nextSystemSeed();

    std::vector<Particle> particles_;
    int totalParticles_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float duration_ = DURATION_INFINITY;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    float emissionRate_ = 0;
    uint64_t randomState_ = nextSystemSeed();

    Mode mode_ = Mode::GRAVITY;
    PositionType positionType_ = PositionType::FREE;
    Vec2 sourcePosition_;
    Vec2 posVar_;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;

    Vec2 gravity_;
    float speed_ = 0, speedVar_ = 0;
    float radialAccel_ = 0, radialAccelVar_ = 0;
    float tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;

    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;

    std::string plistFile_;
    std::string textureFileName_;
    bool embeddedTexture_ = false;
    RefPtr<Texture2D> texture_;
    int blendSource_ = 1;           // one
    int blendDestination_ = 0x303;  // one minus source alpha
};

}  // namespace engine
