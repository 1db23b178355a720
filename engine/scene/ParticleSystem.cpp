#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/EmbeddedImageData.h"
#include "engine/scene/TextureCache.h"

namespace engine {

namespace {

// Each system's source is a splitmix64 stream: its state steps by this odd constant.
constexpr uint64_t kGoldenGamma = 0x9E3779B97F4A7C15ull;
// What the systems' first states are drawn from, in the order systems are made.
constexpr uint64_t kSeedSalt = 20240611u;

float radians(float degrees) {
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

float clampUnit(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// The slash stays on, so a file name can be appended directly: "fx/fire.plist" gives "fx/", and a
// bare "fire.plist" gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

float number(const ValueMap& dictionary, std::string_view key) {
    return valueAt(dictionary, key).asFloat();
}

// The four channels are separate keys built from the prefix, so "startColor" reads "startColorRed"
// through "startColorAlpha".
Color4F colour(const ValueMap& dictionary, const std::string& prefix) {
    return Color4F(number(dictionary, prefix + "Red"), number(dictionary, prefix + "Green"),
                   number(dictionary, prefix + "Blue"), number(dictionary, prefix + "Alpha"));
}

ParticleSystem::PositionType positionTypeOf(int fileValue) {
    switch (fileValue) {
        case 1:
            return ParticleSystem::PositionType::RELATIVE;
        case 2:
            return ParticleSystem::PositionType::GROUPED;
        default:
            return ParticleSystem::PositionType::FREE;
    }
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem& system) { return system.initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int totalParticles) {
    return createAutoreleasedWith<ParticleSystem>(
        [&](ParticleSystem& system) { return system.initWithTotalParticles(totalParticles); });
}

bool ParticleSystem::init() {
    return initWithTotalParticles(150);
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(plistFile);
    if (fullPath.empty()) {
        log("ParticleSystem: particle file \"%s\" not found", plistFile.c_str());
        return false;
    }
    const PlistReadResult read = FileUtils::getInstance()->readPlist(fullPath);
    if (read.status != PlistStatus::Ok || read.value.getType() != Value::Type::MAP) {
        log("ParticleSystem: particle file \"%s\" cannot be read", fullPath.c_str());
        return false;
    }
    // Set before the dictionary is read, because the log lines there and the cache key of an
    // embedded picture are built from it.
    plistFile_ = fullPath;
    return initWithDictionary(read.value.asValueMap(), folderOf(fullPath));
}

bool ParticleSystem::initWithDictionary(const ValueMap& dictionary, const std::string& folder) {
    if (!valueAt(dictionary, "maxParticles").isNumber()) {
        log("ParticleSystem: \"%s\" is not a particle description (no \"maxParticles\")", plistFile_.c_str());
        return false;
    }
    if (!initWithTotalParticles(valueAt(dictionary, "maxParticles").asInt()))
        return false;
    readDurationAndBlend(dictionary);
    readColours(dictionary);
    readParameters(dictionary);
    readEmitter(dictionary);
    readEmissionRate(dictionary);
    readTexture(dictionary, folder);
    return true;
}

void ParticleSystem::readDurationAndBlend(const ValueMap& dictionary) {
    // A file without a duration emits for ever rather than not at all.
    duration_ = valueAt(dictionary, "duration").isNull() ? DURATION_INFINITY : number(dictionary, "duration");
    for (auto [key, blend] :
         {std::pair{"blendFuncSource", &blendSource_}, {"blendFuncDestination", &blendDestination_}}) {
        if (valueAt(dictionary, key).isNumber())
            *blend = valueAt(dictionary, key).asInt();
    }
}

void ParticleSystem::readColours(const ValueMap& dictionary) {
    startColor_ = colour(dictionary, "startColor");
    startColorVar_ = colour(dictionary, "startColorVariance");
    endColor_ = colour(dictionary, "finishColor");
    endColorVar_ = colour(dictionary, "finishColorVariance");
}

void ParticleSystem::readParameters(const ValueMap& dictionary) {
    struct NumberKey {
        const char* key;
        float ParticleSystem::*member;
    };
    static constexpr NumberKey numberKeys[] = {
        {"startParticleSize", &ParticleSystem::startSize_},
        {"startParticleSizeVariance", &ParticleSystem::startSizeVar_},
        {"finishParticleSize", &ParticleSystem::endSize_},
        {"finishParticleSizeVariance", &ParticleSystem::endSizeVar_},
        {"rotationStart", &ParticleSystem::startSpin_},
        {"rotationStartVariance", &ParticleSystem::startSpinVar_},
        {"rotationEnd", &ParticleSystem::endSpin_},
        {"rotationEndVariance", &ParticleSystem::endSpinVar_},
        {"angle", &ParticleSystem::angle_},
        {"angleVariance", &ParticleSystem::angleVar_},
        {"particleLifespan", &ParticleSystem::life_},
        {"particleLifespanVariance", &ParticleSystem::lifeVar_},
        {"speed", &ParticleSystem::speed_},
        {"speedVariance", &ParticleSystem::speedVar_},
        {"radialAcceleration", &ParticleSystem::radialAccel_},
        {"radialAccelVariance", &ParticleSystem::radialAccelVar_},
        {"tangentialAcceleration", &ParticleSystem::tangentialAccel_},
        {"tangentialAccelVariance", &ParticleSystem::tangentialAccelVar_},
        // Radius mode: particles start at maxRadius and end at minRadius.
        {"maxRadius", &ParticleSystem::startRadius_},
        {"maxRadiusVariance", &ParticleSystem::startRadiusVar_},
        {"minRadius", &ParticleSystem::endRadius_},
        {"minRadiusVariance", &ParticleSystem::endRadiusVar_},
        {"rotatePerSecond", &ParticleSystem::rotatePerSecond_},
        {"rotatePerSecondVariance", &ParticleSystem::rotatePerSecondVar_},
    };
    for (const NumberKey& entry : numberKeys)
        this->*entry.member = number(dictionary, entry.key);
}

void ParticleSystem::readEmitter(const ValueMap& dictionary) {
    // The emitter's own place in the file becomes its position; callers usually move it.
    setPosition(Vec2(number(dictionary, "sourcePositionx"), number(dictionary, "sourcePositiony")));
    posVar_ =
        Vec2(number(dictionary, "sourcePositionVariancex"), number(dictionary, "sourcePositionVariancey"));
    gravity_ = Vec2(number(dictionary, "gravityx"), number(dictionary, "gravityy"));
    mode_ = valueAt(dictionary, "emitterType").asInt() == 1 ? Mode::RADIUS : Mode::GRAVITY;
    rotationIsDir_ = valueAt(dictionary, "rotationIsDir").asBool();
    positionType_ = positionTypeOf(valueAt(dictionary, "positionType").asInt());
}

void ParticleSystem::readEmissionRate(const ValueMap& dictionary) {
    if (!valueAt(dictionary, "emissionRate").isNull()) {
        emissionRate_ = number(dictionary, "emissionRate");
    } else {
        emissionRate_ = life_ > 0 ? static_cast<float>(totalParticles_) / life_ : 0;
    }
}

void ParticleSystem::readTexture(const ValueMap& dictionary, const std::string& folder) {
    const std::string texture = valueAt(dictionary, "textureFileName").asString();
    textureFileName_ =
        texture.empty() ? std::string() : (texture.front() == '/' ? texture : folder + texture);
    embeddedTexture_ = !valueAt(dictionary, "textureImageData").asString().empty();
    loadTexture(dictionary);
}

Texture2D* ParticleSystem::namedTexture() const {
    // The name is resolved first, so a missing file gives null here and the cache is not asked to
    // load it.
    if (textureFileName_.empty() || FileUtils::getInstance()->fullPathForFilename(textureFileName_).empty())
        return nullptr;
    return TextureCache::getInstance()->addImage(textureFileName_);
}

// A picture file found by name wins over the one embedded in the description, which is decoded
// only when the name leads nowhere. If the embedded data cannot be decoded, texture_ stays null.
void ParticleSystem::loadTexture(const ValueMap& dictionary) {
    texture_ = namedTexture();
    if (texture_ || !embeddedTexture_)
        return;
    // Decoded once per particle file, however many systems are made from it; a description
    // that comes from no file has no name to keep it under.
    const std::string key = plistFile_.empty() ? std::string() : plistFile_ + "#textureImageData";
    TextureCache* cache = TextureCache::getInstance();
    if (Texture2D* decoded = key.empty() ? nullptr : cache->getTextureForKey(key)) {
        texture_ = decoded;
        return;
    }
    const std::vector<uint8_t> bytes =
        EmbeddedImageData::decode(valueAt(dictionary, "textureImageData").asString());
    if (bytes.empty()) {
        log("ParticleSystem: the picture inside %s is broken", plistFile_.c_str());
        return;
    }
    texture_ = cache->addImageData(bytes, key);
}

// The name is taken as given, with no folder put in front, unlike names read from a description.
// It is stored even when no picture is found for it.
void ParticleSystem::setTextureFileName(const std::string& file) {
    textureFileName_ = file;
    // A name that finds no picture keeps the one shown.
    if (Texture2D* named = namedTexture())
        texture_ = named;
}

int ParticleSystem::getParticleLimit() {
    return Settings::getInstance()->getPositiveInt(PARTICLE_LIMIT_SETTING, DEFAULT_PARTICLE_LIMIT);
}

// Keeps a total between 0 and the limit, so a negative request becomes 0. The setting is read
// again on each call, so a changed limit takes effect at the next init or setTotalParticles, not
// on running systems.
int ParticleSystem::boundedTotal(int requested) const {
    const int limit = getParticleLimit();
    if (requested > limit) {
        log("ParticleSystem: \"%s\" asks for %d particles; %d are kept (setting \"%s\")", plistFile_.c_str(),
            requested, limit, PARTICLE_LIMIT_SETTING);
        return limit;
    }
    return std::max(0, requested);
}

bool ParticleSystem::initWithTotalParticles(int totalParticles) {
    if (!Node::init())
        return false;
    totalParticles_ = boundedTotal(totalParticles);
    particles_.clear();
    particles_.reserve(static_cast<std::size_t>(totalParticles_));
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    // Emitters run from the moment they enter the scene.
    scheduleUpdate();
    return true;
}

void ParticleSystem::setRandomSeed(uint32_t seed) {
    randomState_ = seed;
}

uint64_t ParticleSystem::nextSystemSeed() {
    static std::atomic<uint64_t> systemsMade{0};
    // Mixed, so that no system's stream is another's a few draws on.
    return splitMix64(kSeedSalt + kGoldenGamma * ++systemsMade);
}

float ParticleSystem::randomMinus1To1() {
    const uint64_t z = splitMix64(randomState_ += kGoldenGamma);
    const double unit = static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
    return static_cast<float>(unit * 2.0 - 1.0);
}

Color4F ParticleSystem::clampedColor(const Color4F& color) {
    return Color4F(clampUnit(color.r), clampUnit(color.g), clampUnit(color.b), clampUnit(color.a));
}

Vec2 ParticleSystem::getParticleDrawPosition(const Particle& particle) const {
    if (positionType_ != PositionType::FREE)
        return particle.position;
    // A free particle stays where it was emitted while the node moves on. Born with the node's
    // origin at world x 100 and now at offset 5, it belongs at world x 105; if the unscaled,
    // unrotated node has since moved to 130, the result is -25. The offset is added in world
    // units, so the node's scale and rotation at birth do not affect it.
    return convertToNodeSpace(particle.startPosition + particle.position);
}

void ParticleSystem::setTotalParticles(int total) {
    totalParticles_ = boundedTotal(total);
    // Shrinking cuts from the end of the list, where the youngest particles are. A larger total
    // just makes room; emissionRate_ is not worked out anew.
    if (static_cast<int>(particles_.size()) > totalParticles_)
        particles_.resize(static_cast<std::size_t>(totalParticles_));
}

// Starts the emission over and drops the living particles at once, whereas stopSystem lets them
// live out their time.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

// Does not check the cap itself; the loop in update() does. A particle drawn with no lifetime is
// discarded, so a call may add nothing.
void ParticleSystem::addParticle() {
    Particle particle;
    initParticle(particle);
    if (particle.timeToLive > 0)
        particles_.push_back(particle);
}

void ParticleSystem::initParticle(Particle& particle) {
    // The variance is a spread to both sides: life 1 with variance 0.5 gives 0.5 to 1.5 seconds.
    // Results below zero become 0, which addParticle drops.
    particle.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    const float life = particle.timeToLive;
    // Spreads a change over the whole life so that the end value is reached as time runs out: size
    // 10 to 30 in 2 seconds is 10 per second. Zero life gives 0 instead of a division by zero.
    const auto perSecond = [life](float change) { return life > 0 ? change / life : 0.0f; };

    particle.position = Vec2(sourcePosition_.x + posVar_.x * randomMinus1To1(),
                             sourcePosition_.y + posVar_.y * randomMinus1To1());

    // Colours stay as the designer wrote them, also outside 0..1; drawing clamps.
    const Color4F start(startColor_.r + startColorVar_.r * randomMinus1To1(),
                        startColor_.g + startColorVar_.g * randomMinus1To1(),
                        startColor_.b + startColorVar_.b * randomMinus1To1(),
                        startColor_.a + startColorVar_.a * randomMinus1To1());
    const Color4F end(
        endColor_.r + endColorVar_.r * randomMinus1To1(), endColor_.g + endColorVar_.g * randomMinus1To1(),
        endColor_.b + endColorVar_.b * randomMinus1To1(), endColor_.a + endColorVar_.a * randomMinus1To1());
    particle.color = start;
    particle.deltaColor = Color4F(perSecond(end.r - start.r), perSecond(end.g - start.g),
                                  perSecond(end.b - start.b), perSecond(end.a - start.a));

    const float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    particle.size = startSize;
    // This constant is a marker and not a size: the particle keeps the start size it drew,
    // including its random part, and endSizeVar_ is ignored.
    if (endSize_ == START_SIZE_EQUAL_TO_END_SIZE) {
        particle.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        particle.deltaSize = perSecond(endSize - startSize);
    }

    const float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    const float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    particle.rotation = startSpin;
    particle.deltaRotation = perSecond(endSpin - startSpin);

    // Records where the node's origin was in the world at birth, which getParticleDrawPosition
    // needs for free particles. The other position types follow the node and do not use it.
    particle.startPosition =
        positionType_ == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;

    const float angle = radians(angle_ + angleVar_ * randomMinus1To1());
    if (mode_ == Mode::GRAVITY) {
        const float speed = speed_ + speedVar_ * randomMinus1To1();
        // Holds the velocity, speed included, and not a unit vector. A negative speed sends the
        // particle the opposite way.
        particle.direction = Vec2(std::cos(angle), std::sin(angle)) * speed;
        particle.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        particle.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        if (rotationIsDir_) {
            // Replaces the start spin drawn above, while deltaRotation still applies. The sign
            // flips because atan2 counts anticlockwise: a particle flying straight up gets -90. It
            // is set at birth only, so later turns of the path do not change it.
            particle.rotation =
                -std::atan2(particle.direction.y, particle.direction.x) * 180.0f / std::numbers::pi_v<float>;
        }
    } else {
        const float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        const float endRadius = endRadius_ == START_RADIUS_EQUAL_TO_END_RADIUS
                                    ? startRadius
                                    : endRadius_ + endRadiusVar_ * randomMinus1To1();
        particle.radius = startRadius;
        particle.deltaRadius = perSecond(endRadius - startRadius);
        particle.angle = angle;
        // Converted here because updateParticle adds it to an angle in radians; the stored value
        // is therefore in radians per second.
        particle.degreesPerSecond = radians(rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1());
    }
}

void ParticleSystem::updateParticle(Particle& particle, float dt) {
    if (mode_ == Mode::GRAVITY) {
        Vec2 radial;
        const float distance = particle.position.length();
        // A particle exactly on the origin has no outward direction, and dividing by its distance
        // would be a division by zero.
        if (distance > 0)
            radial = particle.position / distance;
        // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1). It must be
        // taken before radial is scaled, or the radial acceleration would leak into the tangential
        // one.
        Vec2 tangential(-radial.y, radial.x);
        radial *= particle.radialAccel;
        tangential *= particle.tangentialAccel;
        // The velocity changes first and the position then moves by the new velocity; swapping the
        // two lines would alter the paths of existing effects.
        particle.direction += (radial + tangential + gravity_) * dt;
        particle.position += particle.direction * dt;
    } else {
        particle.angle += particle.degreesPerSecond * dt;
        particle.radius += particle.deltaRadius * dt;
        // In radius mode the position is rebuilt from angle and radius each time, so the random
        // source offset from initParticle is overwritten. Both signs are negative: angle 0 with
        // radius 50 lies at (-50, 0).
        particle.position =
            Vec2(-std::cos(particle.angle) * particle.radius, -std::sin(particle.angle) * particle.radius);
    }
    particle.color.r += particle.deltaColor.r * dt;
    particle.color.g += particle.deltaColor.g * dt;
    particle.color.b += particle.deltaColor.b * dt;
    particle.color.a += particle.deltaColor.a * dt;
    particle.size = std::max(0.0f, particle.size + particle.deltaSize * dt);
    particle.rotation += particle.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (active_) {
        if (emissionRate_ > 0) {
            const float interval = 1.0f / emissionRate_;
            // Time spent full is not counted, so a place that comes free is not followed by a
            // burst of overdue particles.
            if (!isFull())
                emitCounter_ += dt;
            // At most the free places of one frame: particles that live no time take no place,
            // and with a huge rate the interval no longer shrinks the counter.
            std::size_t tries = isFull() ? 0 : static_cast<std::size_t>(totalParticles_) - particles_.size();
            // Emits one particle per elapsed interval and carries the rest over: at 50 per second
            // the interval is 0.02, so a counter of 0.05 yields two particles and keeps about
            // 0.01.
            for (; tries > 0 && !isFull() && emitCounter_ > interval; --tries) {
                addParticle();
                emitCounter_ -= interval;
            }
            // Reached when some tries produced particles without a lifetime. The leftover time is
            // dropped, or it would pile up from frame to frame.
            if (tries == 0 && !isFull())
                emitCounter_ = 0;
        }
        elapsed_ += dt;
        // Ends the emission only; particles already born carry on in the loop below until their
        // time is up.
        if (duration_ != DURATION_INFINITY && duration_ < elapsed_)
            stopSystem();
    }

    // The living move up over the dead in one pass, in their order.
    std::size_t living = 0;
    // Also covers the particles emitted just above, which therefore age and move by a full dt in
    // their first frame.
    for (Particle& particle : particles_) {
        particle.timeToLive -= dt;
        // Written as a negation so that a NaN lifetime counts as dead too; a plain test for zero
        // or less would let it live for ever.
        if (!(particle.timeToLive > 0))
            continue;
        updateParticle(particle, dt);
        // The write place never runs ahead of the particle being read, so nothing unread is
        // overwritten. With A alive, B dead and C alive, C is copied into the second place and
        // living ends at 2.
        if (&particles_[living] != &particle)
            particles_[living] = particle;
        ++living;
    }
    particles_.resize(living);

    // Waits for the last particle to die, not just for the emission to end, so the effect fades
    // out fully before the node leaves its parent. The same holds after a call to stopSystem from
    // outside.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // Kept alive until the frame ends: this very update call is still on the stack.
        retain();
        autorelease();
        unscheduleUpdate();
        removeFromParent();
    }
}

}  // namespace engine
