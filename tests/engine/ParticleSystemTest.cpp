#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/FrameTime.h"
#include "engine/platform/Settings.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "tests/engine/SceneFixtures.h"
#include "tests/support/HeadlessApp.h"

using namespace engine;
using testing_support::HeadlessApp;

namespace {

constexpr float FRAME = engine::FRAME_LENGTH;

class ParticleSystemTest : public testing_support::SceneFixture {
protected:
    // Updates the system directly, without a scene or a scheduler. With 60 frames to the second,
    // 30 frames stand for half a second, which is the measure behind the counts in the tests
    // below.
    static void run(ParticleSystem& system, int frames) {
        for (int i = 0; i < frames; ++i)
            system.update(FRAME);
    }
};

TEST_F(ParticleSystemTest, ReadsTheUsualParticleKeys) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    struct Case {
        const char* key;
        float actual;
        float expected;
    };
    // The last row is derived from two others: 50 particles, each living 1 second, need 50 new
    // ones a second to keep the total filled.
    const Case cases[] = {
        {"maxParticles", static_cast<float>(fire->getTotalParticles()), 50},
        {"duration", fire->getDuration(), ParticleSystem::DURATION_INFINITY},
        {"angle", fire->getAngle(), 90},
        {"angleVariance", fire->getAngleVar(), 10},
        {"particleLifespan", fire->getLife(), 1},
        {"particleLifespanVariance", fire->getLifeVar(), 0.25f},
        {"speed", fire->getSpeed(), 60},
        {"speedVariance", fire->getSpeedVar(), 20},
        {"gravityx", fire->getGravity().x, 0},
        {"gravityy", fire->getGravity().y, -30},
        {"sourcePositionVariancex", fire->getPosVar().x, 5},
        {"startParticleSize", fire->getStartSize(), 16},
        {"startParticleSizeVariance", fire->getStartSizeVar(), 4},
        {"finishParticleSize", fire->getEndSize(), 4},
        {"startColorGreen", fire->getStartColor().g, 0.5f},
        {"startColorVarianceGreen", fire->getStartColorVar().g, 0.1f},
        {"finishColorAlpha", fire->getEndColor().a, 0},
        {"emission rate from count and life", fire->getEmissionRate(), 50},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.actual, c.expected) << c.key;
    }
    EXPECT_EQ(fire->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(fire->getBlendFuncSource(), 770);
    EXPECT_EQ(fire->getBlendFuncDestination(), 1);
    EXPECT_EQ(fire->getTextureFileName(), testing_support::fixturePath("particles/fire.png"));
    EXPECT_TRUE(fire->isActive());
    EXPECT_FALSE(fire->isAutoRemoveOnFinish());

    // A second file covers the other emitter mode, whose radii and turning speed have getters of
    // their own.
    ParticleSystemQuad* radius = ParticleSystemQuad::create("radius.plist");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    EXPECT_FLOAT_EQ(radius->getStartRadius(), 40);
    EXPECT_FLOAT_EQ(radius->getEndRadius(), 0);
    EXPECT_FLOAT_EQ(radius->getRotatePerSecond(), 90);
}

TEST_F(ParticleSystemTest, BadParticleFilesGiveNullAndALogLine) {
    struct Case {
        const char* file;
        const char* logged;
    };
    // The first file cannot be found and the second cannot be parsed. The other two are turned
    // down over the maxParticles key, which the log line names.
    const Case cases[] = {
        {"nowhere.plist", "not found"},
        {"broken.plist", "cannot be read"},
        {"notparticle.plist", "maxParticles"},
        {"ui.plist", "maxParticles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Without this, a message from an earlier row could satisfy the check of a later one.
        logs_.clear();
        EXPECT_EQ(ParticleSystemQuad::create(c.file), nullptr);
        EXPECT_TRUE(logs_.contains(c.logged));
    }
}

TEST_F(ParticleSystemTest, SameSeedAndFramesGiveTheSameParticles) {
    const auto simulate = [](uint32_t seed) {
        RefPtr<ParticleSystemQuad> system(ParticleSystemQuad::create("fire.plist"));
        // The seed has to be set before the first update, because emitting particles already draws
        // random numbers.
        system->setRandomSeed(seed);
        run(*system, 45);
        return system;
    };
    auto first = simulate(7);
    auto second = simulate(7);
    auto other = simulate(8);
    // With no particles the loop below would compare nothing and the test would pass without
    // proving anything.
    ASSERT_GT(first->getParticleCount(), 0);
    ASSERT_EQ(first->getParticleCount(), second->getParticleCount());
    // A different seed may show in the number of particles or in their positions; either is
    // enough.
    bool differs = first->getParticleCount() != other->getParticleCount();
    for (int i = 0; i < first->getParticleCount(); ++i) {
        const auto& a = first->getParticles()[i];
        const auto& b = second->getParticles()[i];
        // Compared exactly and not within a tolerance, since the same seed and the same steps must
        // repeat the same arithmetic.
        EXPECT_EQ(a.position, b.position) << i;
        EXPECT_EQ(a.size, b.size) << i;
        EXPECT_EQ(a.color, b.color) << i;
        EXPECT_EQ(a.timeToLive, b.timeToLive) << i;
        // The other run may hold fewer particles, so the index is checked before its list is read.
        if (i < other->getParticleCount() && !(a.position == other->getParticles()[i].position))
            differs = true;
    }
    EXPECT_TRUE(differs);
}

TEST_F(ParticleSystemTest, SystemsMadeTogetherDrawParticlesOfTheirOwn) {
    // The clear scene starts one system a colour from one file: alike, they would lie on top of
    // one another and show only the last colour.
    RefPtr<ParticleSystemQuad> first(ParticleSystemQuad::create("fire.plist"));
    RefPtr<ParticleSystemQuad> second(ParticleSystemQuad::create("fire.plist"));
    run(*first, 45);
    run(*second, 45);
    ASSERT_GT(first->getParticleCount(), 0);
    ASSERT_GT(second->getParticleCount(), 0);
    EXPECT_FALSE(first->getParticles()[0].position == second->getParticles()[0].position);
}

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToItsTotal) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    // 50 per second: one every 0.02 s.
    run(*fire, 30);
    // Half a second at 50 a second makes 25, or 24 if rounding leaves the last one just short.
    // None has died yet, as the shortest life is 1 - 0.25 = 0.75 seconds.
    EXPECT_GE(fire->getParticleCount(), 24);
    EXPECT_LE(fire->getParticleCount(), 25);
    // Lowering the total drops the surplus particles at once, without waiting for an update.
    fire->setTotalParticles(10);
    EXPECT_EQ(fire->getParticleCount(), 10);
    // In this second the rate alone would add up to 50 particles, so the total is what holds the
    // count down.
    run(*fire, 60);
    EXPECT_LE(fire->getParticleCount(), 10);
    for (const auto& particle : fire->getParticles()) {
        EXPECT_GE(particle.size, 0);
        // A particle whose time has run out must be taken off the list, not left there with zero
        // or less to live.
        EXPECT_GT(particle.timeToLive, 0);
    }
}

// A system read from a description in memory, as from a particle file.
ParticleSystemQuad* fromDescription(const ValueMap& description) {
    return createAutoreleasedWith<ParticleSystemQuad>(
        [&](ParticleSystemQuad& system) { return system.initWithDictionary(description); });
}

TEST_F(ParticleSystemTest, HostileDescriptionsNeitherHangNorAskForMemoryBeyondTheLimit) {
    struct Case {
        const char* name;
        double emissionRate;
        double life;
        int maxParticles;
        int expectedTotal;
        int expectedAfterAFrame;
    };
    // Particles that live no time are gone within the frame, while those with 5 seconds fill the
    // total of 1000 in one frame. In the last row, 50 a second makes less than one particle in a
    // single frame, hence 0, and the total is cut to the limit.
    const Case cases[] = {
        {"a huge rate of particles that live no time", 1e30, 0, 1000, 1000, 0},
        {"a rate beyond float", 1e300, 0, 1000, 1000, 0},
        {"a huge rate of living particles fills at once", 1e30, 5, 1000, 1000, 1000},
        {"the largest count", 50, 1, 2147483647, ParticleSystem::DEFAULT_PARTICLE_LIMIT, 0},
    };
    for (const Case& c : cases) {
        logs_.clear();
        const ValueMap description = {{"maxParticles", Value(c.maxParticles)},
                                      {"emissionRate", Value(c.emissionRate)},
                                      {"particleLifespan", Value(c.life)}};
        RefPtr<ParticleSystemQuad> system(fromDescription(description));
        ASSERT_NE(system, nullptr) << c.name;
        EXPECT_EQ(system->getTotalParticles(), c.expectedTotal) << c.name;
        // The log line must appear exactly when the description wants more than the limit, so its
        // absence is checked for the other rows too.
        EXPECT_EQ(logs_.contains("asks for"), c.maxParticles > ParticleSystem::DEFAULT_PARTICLE_LIMIT)
            << c.name;
        run(*system, 1);
        EXPECT_EQ(system->getParticleCount(), c.expectedAfterAFrame) << c.name;
        // No check follows: that these frames come to an end is itself the result.
        run(*system, 10);
    }
    // The pool holds a reference to each system besides the RefPtr, so the memory for their
    // particles is freed only when it is cleared.
    AutoreleasePool::getInstance().clear();
}

TEST_F(ParticleSystemTest, TheParticleLimitComesFromTheSettings) {
    struct Case {
        const char* setting;
        int expectedLimit;
    };
    // Only a usable positive number changes the limit. A word, a negative number and one too large
    // for a 32-bit int each fall back to the default.
    const Case cases[] = {{"50", 50},
                          {"", ParticleSystem::DEFAULT_PARTICLE_LIMIT},
                          {"many", ParticleSystem::DEFAULT_PARTICLE_LIMIT},
                          {"-5", ParticleSystem::DEFAULT_PARTICLE_LIMIT},
                          {"99999999999", ParticleSystem::DEFAULT_PARTICLE_LIMIT}};
    for (const Case& c : cases) {
        Settings::getInstance()->set(ParticleSystem::PARTICLE_LIMIT_SETTING, c.setting);
        EXPECT_EQ(ParticleSystem::getParticleLimit(), c.expectedLimit) << c.setting;
        // One million is above every limit in the table, so the count that comes back is the limit
        // itself.
        RefPtr<ParticleSystem> system(ParticleSystem::createWithTotalParticles(1000000));
        EXPECT_EQ(system->getTotalParticles(), c.expectedLimit) << c.setting;
        // The setter has to apply the same limit as creation; one above it is the smallest request
        // that shows this.
        system->setTotalParticles(c.expectedLimit + 1);
        EXPECT_EQ(system->getTotalParticles(), c.expectedLimit) << c.setting;
    }
    // Settings is shared and outlives the test, so the last row's value must not stay behind.
    Settings::getInstance()->set(ParticleSystem::PARTICLE_LIMIT_SETTING, "");
    AutoreleasePool::getInstance().clear();
}

TEST_F(ParticleSystemTest, DeadParticlesLeaveInOneFrameAndTheLivingKeepTheirOrder) {
    // 100,000 particles, every other one dying in the same frame.
    Settings::getInstance()->set(ParticleSystem::PARTICLE_LIMIT_SETTING, "100000");
    RefPtr<ParticleSystem> system(ParticleSystem::createWithTotalParticles(100000));
    // Fast enough to fill the whole total in a single frame. With one second to live and no
    // variance, none of the particles dies in that frame.
    system->setEmissionRate(1e30f);
    system->setLife(1);
    system->setLifeVar(0);
    run(*system, 1);
    ASSERT_EQ(system->getParticleCount(), 100000);
    // Stops new particles from filling the places that become free, which would hide the result.
    system->setEmissionRate(0);
    // The list is handed out read-only; the test writes to it to choose exactly which particles
    // die.
    auto& particles = const_cast<std::vector<ParticleSystem::Particle>&>(system->getParticles());
    for (std::size_t i = 0; i < particles.size(); ++i) {
        // Half a frame left means death in the next update, while 10 seconds is far beyond it. The
        // size serves as a label that records where the particle stood before.
        particles[i].timeToLive = i % 2 == 0 ? FRAME / 2 : 10;
        particles[i].size = static_cast<float>(i);
    }
    run(*system, 1);
    ASSERT_EQ(system->getParticleCount(), 50000);
    // The survivors are the odd indices in order, so place i must hold label 2 * i + 1; place 997,
    // for example, holds 1995. Stepping by 997 samples the list from end to end without 50,000
    // separate checks.
    for (std::size_t i = 0; i < 50000; i += 997)
        EXPECT_EQ(system->getParticles()[i].size, static_cast<float>(2 * i + 1)) << i;
    Settings::getInstance()->set(ParticleSystem::PARTICLE_LIMIT_SETTING, "");
    AutoreleasePool::getInstance().clear();
}

TEST_F(ParticleSystemTest, ThePictureIsLoadedWithTheParticleFile) {
    // A 1 x 1 PNG, as a particle file carries it inside (base64, here not compressed).
    const std::string inside =
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";
    struct Case {
        const char* name;
        const char* textureFileName;
        std::string textureImageData;
        Size expectedSize;  // zero: no picture
        const char* expectedLog;
    };
    // A picture that can be loaded by name goes before the one inside, which is used when the
    // named file is missing. The third row's data contains a character that base64 does not have.
    const Case cases[] = {
        {"the picture inside", "missing.png", inside, Size(1, 1), nullptr},
        {"the named picture wins", "ui.png", inside, Size(64, 32), nullptr},
        {"a broken picture inside", "missing.png", "ab$cd", Size(), "picture inside"},
        {"no picture at all", "", "", Size(), nullptr},
    };
    for (const Case& c : cases) {
        logs_.clear();
        // Rows share a file name, so a texture kept from an earlier row could otherwise be found
        // again and hide a failed load.
        TextureCache::getInstance()->removeAllTextures();
        const ValueMap description = {{"maxParticles", Value(10)},
                                      {"textureFileName", Value(c.textureFileName)},
                                      {"textureImageData", Value(c.textureImageData)}};
        RefPtr<ParticleSystemQuad> system(fromDescription(description));
        // A picture that cannot be loaded is not fatal: the system is still made, only without a
        // texture.
        ASSERT_NE(system, nullptr) << c.name;
        Texture2D* texture = system->getTexture();
        EXPECT_EQ(texture != nullptr, c.expectedSize.width > 0) << c.name;
        if (texture) {
            EXPECT_EQ(texture->getContentSize(), c.expectedSize) << c.name;
        }
        // Null here means that the row makes no claim about the log.
        if (c.expectedLog) {
            EXPECT_TRUE(logs_.contains(c.expectedLog)) << c.name;
        }
    }
    AutoreleasePool::getInstance().clear();
}

TEST_F(ParticleSystemTest, StopLetsParticlesRunOutAndResetStartsAfresh) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    run(*fire, 30);
    const int alive = fire->getParticleCount();
    // Stopping ends the emission only; the particles already out keep ageing.
    fire->stopSystem();
    EXPECT_FALSE(fire->isActive());
    fire->update(FRAME);
    // Not strictly fewer, since it may be that no particle dies in this one frame.
    EXPECT_LE(fire->getParticleCount(), alive);
    run(*fire, 90);  // longer than the longest life (1.25 s)
    EXPECT_EQ(fire->getParticleCount(), 0);

    fire->resetSystem();
    EXPECT_TRUE(fire->isActive());
    // The clock goes back to zero along with the restart, so a system with a limited duration gets
    // all of it again.
    EXPECT_FLOAT_EQ(fire->getElapsed(), 0);
    run(*fire, 10);
    EXPECT_GT(fire->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, AFinishedSystemRemovesItselfWhenAsked) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    ParticleSystemQuad* burst = ParticleSystemQuad::create("burst.plist");
    ASSERT_NE(burst, nullptr);
    burst->setAutoRemoveOnFinish(true);
    burst->resetSystem();
    scene->addChild(burst);
    // The same file without the flag, to show that finishing alone does not remove a system.
    ParticleSystemQuad* kept = ParticleSystemQuad::create("burst.plist");
    scene->addChild(kept);
    app.runScene(scene);

    // Emits for 0.25 s; its particles live 0.5 s.
    app.advance(0.2f);
    EXPECT_TRUE(burst->isActive());
    EXPECT_GT(burst->getParticleCount(), 0);
    // At 0.4 seconds emission is over, but the last particles are still alive, so the system must
    // stay in the scene until they are gone.
    app.advance(0.2f);
    EXPECT_FALSE(burst->isActive());
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    // The last particle is dead by 0.25 + 0.5 = 0.75 seconds, and this brings the time to 1
    // second. Afterwards only the other system is looked at, as the scene has given up its
    // reference to this one.
    app.advance(0.6f);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0], kept);
    EXPECT_EQ(kept->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, OutOfRangeColourComponentsAreKeptAndClampedWhenDrawn) {
    ParticleSystemQuad* notes = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(notes, nullptr);
    notes->setStartColor(Color4F(0, 0, 1, 1));
    // With no variance, a component above 1 can come only from the end colour and not from chance.
    notes->setStartColorVar(Color4F(0, 0, 0, 0));
    notes->setEndColor(Color4F(0, 0, 255, 0));
    notes->setEndColorVar(Color4F(0, 0, 0, 0));
    EXPECT_EQ(notes->getEndColor(), Color4F(0, 0, 255, 0));
    // Blue climbs from 1 towards 255 over a life of about a second, some 4 units a frame, so it
    // passes 1 almost at once.
    run(*notes, 30);
    ASSERT_GT(notes->getParticleCount(), 0);
    bool beyondOne = false;
    for (const auto& particle : notes->getParticles()) {
        if (particle.color.b > 1)
            beyondOne = true;
        // The stored colour stays unclamped, so the change over a life keeps its full slope; only
        // the copy made for drawing is limited.
        const Color4F drawn = ParticleSystem::clampedColor(particle.color);
        EXPECT_LE(drawn.b, 1);
        EXPECT_GE(drawn.a, 0);
    }
    EXPECT_TRUE(beyondOne);
    EXPECT_EQ(ParticleSystem::clampedColor(Color4F(-0.5f, 2, 0.25f, 255)), Color4F(0, 1, 0.25f, 1));
}

TEST_F(ParticleSystemTest, SettersShapeTheNextParticles) {
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    // The setters come before the first update because a particle takes its values when it is
    // emitted.
    fire->setStartSize(30);
    fire->setStartSizeVar(0);
    // This marker makes the end size follow the start size, so a particle stays at 30 for as long
    // as it lives.
    fire->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    // Spread, speed and gravity are all set to zero, which leaves nothing that could move a
    // particle away from the emitter.
    fire->setPosVar(Vec2::ZERO);
    fire->setSpeed(0);
    fire->setSpeedVar(0);
    fire->setGravity(Vec2::ZERO);
    fire->setLife(2);
    fire->setLifeVar(0);
    run(*fire, 20);
    ASSERT_GT(fire->getParticleCount(), 0);
    for (const auto& particle : fire->getParticles()) {
        EXPECT_FLOAT_EQ(particle.size, 30);
        EXPECT_EQ(particle.position, Vec2::ZERO);
    }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesFromTheStartRadiusInwards) {
    ParticleSystemQuad* swirl = ParticleSystemQuad::create("radius.plist");
    ASSERT_NE(swirl, nullptr);
    swirl->setLifeVar(0);
    run(*swirl, 3);
    ASSERT_GT(swirl->getParticleCount(), 0);
    const auto& first = swirl->getParticles()[0];
    // The position is measured from the centre, so its length is the current radius. It shrinks
    // from 40 towards 0 over a life, and the tolerance of 2 allows for the first three frames of
    // that.
    EXPECT_NEAR(first.position.length(), 40, 2);
}

TEST_F(ParticleSystemTest, FreeParticlesRememberWhereTheEmitterWas) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    ParticleSystemQuad* fire = ParticleSystemQuad::create("fire.plist");
    ASSERT_NE(fire, nullptr);
    fire->setPosition(Vec2(100, 100));
    scene->addChild(fire);
    app.runScene(scene);
    app.advance(0.1f);
    ASSERT_GT(fire->getParticleCount(), 0);
    EXPECT_EQ(fire->getParticles()[0].startPosition, Vec2(100, 100));
    // This reference is used only until the next advance, which may shift or reallocate the list;
    // after that the particles are fetched anew.
    const auto& oldest = fire->getParticles()[0];
    const Vec2 before = fire->getParticleDrawPosition(oldest);
    fire->setPosition(Vec2(300, 100));
    // Left behind in the world: 200 points to the left of the moved emitter.
    EXPECT_EQ(fire->getParticleDrawPosition(oldest), before - Vec2(200, 0));
    app.advance(0.1f);
    // At 0.2 seconds even the oldest particle is below the shortest life of 0.75, so it is still
    // at the front. New particles join at the back and carry the emitter's new place.
    EXPECT_EQ(fire->getParticles()[0].startPosition, Vec2(100, 100));
    EXPECT_EQ(fire->getParticles().back().startPosition, Vec2(300, 100));
    // In this mode the remembered start is ignored, and particles move along with the emitter.
    fire->setPositionType(ParticleSystem::PositionType::RELATIVE);
    EXPECT_EQ(fire->getParticleDrawPosition(fire->getParticles()[0]), fire->getParticles()[0].position);
}

TEST_F(ParticleSystemTest, DoesNotRunOutsideARunningScene) {
    HeadlessApp app;
    Scene* scene = Scene::create();
    app.runScene(scene);
    // The reference keeps the system alive while no scene owns it.
    RefPtr<ParticleSystemQuad> fire(ParticleSystemQuad::create("fire.plist"));
    ASSERT_NE(fire, nullptr);
    app.advance(0.2f);
    EXPECT_EQ(fire->getParticleCount(), 0);
    scene->addChild(fire.get());
    // The same 0.2 seconds as before, so being in the running scene is the only difference between
    // no particles and some.
    app.advance(0.2f);
    EXPECT_GT(fire->getParticleCount(), 0);
}

}  // namespace
