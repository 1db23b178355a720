#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/UniqueFolder.h"

namespace {

using engine::SdlMixerAudioBackend;

// WAV numbers are stored low byte first, and shifting gives that order on any machine: 44100 is
// 0xAC44, so in four bytes it is written as 44 AC 00 00.
void writeLittleEndian(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit sine tone, as a sound designer would hand over an effect.
void writeWav(const std::filesystem::path& path, int sampleRate, int frames) {
    std::ofstream out(path, std::ios::binary);
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36. With 4410 frames the field holds 36 + 8820 = 8856.
    writeLittleEndian(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    writeLittleEndian(out, 16, 4);
    writeLittleEndian(out, 1, 2);  // PCM
    writeLittleEndian(out, 1, 2);  // mono
    writeLittleEndian(out, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second, then bytes per frame and bits per sample. All three follow from one 16-bit
    // channel and must change together with it.
    writeLittleEndian(out, static_cast<uint32_t>(sampleRate) * 2, 4);
    writeLittleEndian(out, 2, 2);
    writeLittleEndian(out, 16, 2);
    out.write("data", 4);
    writeLittleEndian(out, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / sampleRate));
        // Going through uint16_t keeps the bit pattern of a negative sample: -1 is written as FF
        // FF.
        writeLittleEndian(out, static_cast<uint16_t>(sample), 2);
    }
}

std::size_t openFileCount() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class SdlMixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // CI has no sound card: the dummy driver plays into nothing but runs the real mixer.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // At 44100 Hz these are a click of 0.1 s and a theme of 1 s.
        writeWav(folder_ / "click.wav", 44100, 4410);
        writeWav(folder_ / "theme.wav", 44100, 44100);
        // The search paths belong to a shared singleton, so they are saved here for TearDown to
        // restore.
        savedSearchPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({folder_.path()});
        backend_ = SdlMixerAudioBackend::createOrFallback();
        // createOrFallback may hand back a recording backend instead. The cast is then null, and
        // the assertion stops the test before it uses the pointer.
        mixer_ = dynamic_cast<SdlMixerAudioBackend*>(backend_.get());
        ASSERT_NE(mixer_, nullptr) << "the dummy sound driver should open";
    }
    void TearDown() override {
        // The borrowed pointer is cleared before its owner goes. The backend closes while the
        // dummy driver is still selected.
        mixer_ = nullptr;
        backend_.reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedSearchPaths_);
        unsetenv("SDL_AUDIODRIVER");
    }

    testing_support::UniqueFolder folder_{"escape-sound"};
    std::vector<std::string> savedSearchPaths_;
    std::shared_ptr<engine::AudioBackend> backend_;
    SdlMixerAudioBackend* mixer_ = nullptr;
};

TEST_F(SdlMixerAudioBackendTest, MusicPlaysPausesResumesAndStops) {
    mixer_->playBackgroundMusic("theme.wav", true);
    EXPECT_TRUE(mixer_->isBackgroundMusicPlaying());
    mixer_->pauseBackgroundMusic();
    EXPECT_FALSE(mixer_->isBackgroundMusicPlaying());
    mixer_->resumeBackgroundMusic();
    EXPECT_TRUE(mixer_->isBackgroundMusicPlaying());
    mixer_->setBackgroundMusicVolume(0.6f);
    EXPECT_FLOAT_EQ(mixer_->getBackgroundMusicVolume(), 0.6f);
    // A volume above the range is clamped to 1, not refused: the earlier 0.6 does not survive.
    mixer_->setBackgroundMusicVolume(7);
    EXPECT_FLOAT_EQ(mixer_->getBackgroundMusicVolume(), 1.0f);
    mixer_->stopBackgroundMusic(true);
    EXPECT_FALSE(mixer_->isBackgroundMusicPlaying());
    // Played again after its data was released.
    mixer_->playBackgroundMusic("theme.wav", false);
    EXPECT_TRUE(mixer_->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioBackendTest, EffectsGetDistinctIdsAndStop) {
    // Both effects loop, because a click of 0.1 s could end by itself. A false from
    // isEffectPlaying is then due to the stop call.
    const unsigned first = mixer_->playEffect("click.wav", true, 1, -1, 0.5f);
    const unsigned second = mixer_->playEffect("click.wav", true, 1, 1, 1);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(mixer_->isEffectPlaying(first));
    mixer_->stopEffect(first);
    EXPECT_FALSE(mixer_->isEffectPlaying(first));
    EXPECT_TRUE(mixer_->isEffectPlaying(second));
    mixer_->stopAllEffects();
    EXPECT_FALSE(mixer_->isEffectPlaying(second));
}

TEST_F(SdlMixerAudioBackendTest, PitchChangesTheLengthOfWhatPlays) {
    const std::size_t normal = mixer_->effectFrameCount("click.wav", 1);
    // A count of 0 would pass both comparisons below, since half and double of 0 are 0. The
    // doubled pitch halves the frames and the halved pitch doubles them, within 2 frames of
    // rounding.
    ASSERT_GT(normal, 0u);
    EXPECT_NEAR(static_cast<double>(mixer_->effectFrameCount("click.wav", 2)), normal / 2.0, 2);
    EXPECT_NEAR(static_cast<double>(mixer_->effectFrameCount("click.wav", 0.5f)), normal * 2.0, 2);
    EXPECT_NE(mixer_->playEffect("click.wav", false, 1.5f, 0, 1), 0u);
}

TEST_F(SdlMixerAudioBackendTest, MissingOrEmptyFilesPlayNothingAndSaySo) {
    testing_support::LogCapture log;
    // An empty name is silently ignored, while a missing file is logged once for the effect and
    // once for the music, which gives the count of 2.
    EXPECT_EQ(mixer_->playEffect("", false, 1, 0, 1), 0u);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(mixer_->playEffect("nothing.mp3", false, 1, 0, 1), 0u);
    mixer_->playBackgroundMusic("nothing.mp3", true);
    EXPECT_FALSE(mixer_->isBackgroundMusicPlaying());
    EXPECT_EQ(log.count("nothing.mp3"), 2);

    // The temporary stream closes at the end of this statement, so the text is on disk before
    // playEffect opens the file.
    std::ofstream(folder_ / "broken.wav") << "not a sound";
    EXPECT_EQ(mixer_->playEffect("broken.wav", false, 1, 0, 1), 0u);
    EXPECT_TRUE(log.contains("broken.wav"));
}

TEST_F(SdlMixerAudioBackendTest, ABrokenEffectPlayedAgainAndAgainLeavesNoFileOpen) {
    // Each play tries the file anew: a few bytes of no known kind, a longer such file, an empty one.
    const struct Case {
        const char* file;
        const char* content;
    } cases[] = {
        {"short.wav", "noise"}, {"unknown.wav", "not a sound, but longer than a header"}, {"empty.wav", ""}};
    for (const Case& c : cases) {
        std::ofstream(folder_ / c.file) << c.content;
        const std::size_t before = openFileCount();
        for (int play = 0; play < 20; ++play)
            EXPECT_EQ(mixer_->playEffect(c.file, false, 1, 0, 1), 0u) << c.file;
        EXPECT_EQ(openFileCount(), before) << c.file;
    }
}

TEST(SdlMixerAudioBackendResample, InterpolatesBetweenFrames) {
    const int16_t stereo[] = {0, 100, 1000, 300, 2000, 500};
    // Half pitch reads three stereo frames in steps of half a frame, giving six. Output frame 1
    // lies midway between (0, 100) and (1000, 300), so it is (500, 200). The last position, 2.5,
    // has no following frame and repeats (2000, 500).
    const auto half = SdlMixerAudioBackend::resampleForPitch(stereo, 3, 2, 0.5f);
    const std::vector<int16_t> expected = {0, 100, 500, 200, 1000, 300, 1500, 400, 2000, 500, 2000, 500};
    EXPECT_EQ(half, expected);
    EXPECT_TRUE(SdlMixerAudioBackend::resampleForPitch(stereo, 3, 2, 0).empty());
    EXPECT_TRUE(SdlMixerAudioBackend::resampleForPitch(nullptr, 3, 2, 1).empty());
}

TEST(SdlMixerAudioBackendFallback, WithoutASoundDeviceRecordsAndLogsOnce) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    testing_support::LogCapture log;
    auto backend = SdlMixerAudioBackend::createOrFallback();
    // Cleared before the assertions, since a failing ASSERT returns at once and would leave the
    // bad driver name to later tests.
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_NE(dynamic_cast<engine::RecordingAudioBackend*>(backend.get()), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no sound device"));
}

}  // namespace
