/*
 * Drives the shared audio engine through its public calls and checks what reaches a recording
 * backend. The fixture installs a new recorder before a test and detaches it afterwards, because
 * the engine is a singleton that outlives the fixture. The tests then read either the recorder's
 * log of calls or the state the engine reports, such as whether music is playing and which volume
 * was kept.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"

using engine::AudioEngine;
using engine::RecordingAudioBackend;
using Kind = engine::RecordingAudioBackend::CallKind;

namespace {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { audio().setBackend(recorder_); }
    void TearDown() override { audio().setBackend(nullptr); }
    // Static, so that the captureless lambdas in the music step table can call it without a
    // fixture object.
    static AudioEngine& audio() { return *AudioEngine::getInstance(); }
    RecordingAudioBackend& recorder() { return *recorder_; }

private:
    // GoogleTest builds a new fixture object for each test, so no calls carry over from one test's
    // log to the next.
    std::shared_ptr<RecordingAudioBackend> recorder_ = std::make_shared<RecordingAudioBackend>();
};

}  // namespace

TEST_F(AudioTest, EffectsAreRecordedWithEveryParameter) {
    const unsigned int first = audio().playEffect("click.mp3");
    const unsigned int second = audio().playEffect("chain.mp3", true, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    const auto calls = recorder().callsOfKind(Kind::PlayEffect);
    // Stops the test here on a wrong count, since the lines below index both records.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "click.mp3");
    EXPECT_FALSE(calls[0].loop);
    // The first call passed only a name, so these are the default arguments. The values used in
    // this test are exact in binary, which makes plain float equality reliable.
    EXPECT_EQ(calls[0].pitch, 1.0f);
    EXPECT_EQ(calls[0].pan, 0.0f);
    EXPECT_EQ(calls[0].gain, 1.0f);
    EXPECT_TRUE(calls[1].loop);
    EXPECT_EQ(calls[1].pitch, 1.5f);
    EXPECT_EQ(calls[1].pan, -0.5f);
    EXPECT_EQ(calls[1].gain, 0.25f);
    EXPECT_EQ(calls[1].effectId, second);
    EXPECT_EQ(recorder().playedEffects(), (std::vector<std::string>{"click.mp3", "chain.mp3"}));

    audio().stopAllEffects();
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopEffect(second);
    EXPECT_EQ(recorder().callsOfKind(Kind::StopAllEffects).size(), 1u);
    EXPECT_EQ(recorder().callsOfKind(Kind::PauseAllEffects).size(), 1u);
    EXPECT_EQ(recorder().callsOfKind(Kind::ResumeAllEffects).size(), 1u);
    // The id given out by playEffect has to come back unchanged, even though all effects were
    // already stopped. A missing record makes at() throw instead of reading past the end.
    EXPECT_EQ(recorder().callsOfKind(Kind::StopEffect).at(0).effectId, second);
}

TEST_F(AudioTest, AnEmptyNameDoesNothing) {
    audio().playBackgroundMusic("bgm.mp3", true);
    // Clearing empties the log but leaves the music playing, so the log below shows only what the
    // empty names and the zero id add.
    recorder().clearCalls();
    EXPECT_EQ(audio().playEffect(""), 0u);
    audio().playBackgroundMusic("", true);
    audio().stopEffect(0);
    EXPECT_TRUE(recorder().getCalls().empty());
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "an empty name does not stop the music";
    EXPECT_EQ(recorder().getCurrentMusic(), "bgm.mp3");
}

TEST_F(AudioTest, MusicStateFollowsTheCalls) {
    struct Step {
        const char* name;
        void (*call)();
        bool playing;
    };
    // The steps share one engine and each starts from the state the previous one left, so their
    // order matters: "resume after stop" expects silence only because a stop came just before it.
    const Step steps[] = {
        {"nothing yet", [] {}, false},
        {"play", [] { audio().playBackgroundMusic("bgm.mp3", true); }, true},
        {"pause", [] { audio().pauseBackgroundMusic(); }, false},
        {"resume", [] { audio().resumeBackgroundMusic(); }, true},
        {"stop keeping data", [] { audio().stopBackgroundMusic(); }, false},
        {"resume after stop", [] { audio().resumeBackgroundMusic(); }, false},
        {"pause while stopped", [] { audio().pauseBackgroundMusic(); }, false},
        {"play another", [] { audio().playBackgroundMusic("bgm_ending.mp3"); }, true},
        {"play while paused",
         [] {
             // Starting a track while another is paused must end in playing, not inherit the
             // pause.
             audio().pauseBackgroundMusic();
             audio().playBackgroundMusic("bgm.mp3", true);
         },
         true},
        {"stop releasing data", [] { audio().stopBackgroundMusic(true); }, false},
    };
    for (const Step& step : steps) {
        step.call();
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), step.playing) << step.name;
    }
    const auto plays = recorder().callsOfKind(Kind::PlayMusic);
    // Three steps start music: "play", "play another" and "play while paused". A resume after a
    // stop must not show up here as a further play.
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FALSE(plays[1].loop);
    EXPECT_EQ(plays[1].file, "bgm_ending.mp3");
    const auto stops = recorder().callsOfKind(Kind::StopMusic);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_FALSE(stops[0].releaseData);
    EXPECT_TRUE(stops[1].releaseData);
}

TEST_F(AudioTest, VolumesAreClamped) {
    struct Case {
        float asked;
        float kept;
    };
    const Case cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const Case& c : cases) {
        audio().setBackgroundMusicVolume(c.asked);
        audio().setEffectsVolume(c.asked);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.kept) << c.asked;
        EXPECT_EQ(audio().getEffectsVolume(), c.kept) << c.asked;
    }
    // NaN compares false with everything, so a range check alone may let it through. It has to end
    // up as silence, and the equality below would fail if NaN were kept.
    audio().setBackgroundMusicVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.0f);
}

TEST_F(AudioTest, ANullBackendInstallsAFreshRecorder) {
    audio().setBackend(nullptr);
    ASSERT_NE(audio().getBackend(), nullptr);
    // The fixture still owns the old recorder, so a new object cannot reuse its address and the
    // pointer comparison is meaningful.
    EXPECT_NE(audio().getBackend().get(), &recorder());
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(audio().getBackend().get()), nullptr);
    audio().playEffect("click.mp3");
    EXPECT_TRUE(recorder().getCalls().empty());
}
