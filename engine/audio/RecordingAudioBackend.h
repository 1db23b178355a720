// An audio backend that plays nothing and records every call, so tests can read what the game
// asked to hear. It keeps the music state (playing, paused, volume) as a real backend would, and
// only the latest calls: the runner plays through it for hours.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    static constexpr std::size_t KEPT_CALLS = 1024;

    enum class CallKind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseAllEffects,
        ResumeAllEffects,
        SetEffectsVolume,
    };

    struct Call {
        CallKind kind;
        std::string file{};
        bool loop = false;
        float pitch = 1;
        float pan = 0;
        float gain = 1;
        float volume = 0;
        bool releaseData = false;
        unsigned int effectId = 0;
    };

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    unsigned int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

    // The latest KEPT_CALLS calls since the last clear, oldest first.
    const std::deque<Call>& getCalls() const { return calls_; }
    std::vector<Call> callsOfKind(CallKind kind) const;
    // The files of every effect played, in order.
    std::vector<std::string> playedEffects() const;
    const std::string& getCurrentMusic() const { return currentMusic_; }
    bool isBackgroundMusicPaused() const { return musicPaused_; }
    void clearCalls() { calls_.clear(); }

private:
    void keep(Call call);

    std::deque<Call> calls_;
    std::string currentMusic_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned int nextEffectId_ = 1;
};

}  // namespace engine
