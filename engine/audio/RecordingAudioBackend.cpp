#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::keep(Call call) {
    if (calls_.size() == KEPT_CALLS)
        calls_.pop_front();
    calls_.push_back(std::move(call));
}

void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    keep({.kind = CallKind::PlayMusic, .file = file, .loop = loop, .volume = musicVolume_});
    currentMusic_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    keep({.kind = CallKind::StopMusic, .file = currentMusic_, .releaseData = releaseData});
    musicPlaying_ = false;
    musicPaused_ = false;
    if (releaseData)
        currentMusic_.clear();
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    keep({.kind = CallKind::PauseMusic, .file = currentMusic_});
    if (musicPlaying_)
        musicPaused_ = true;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    keep({.kind = CallKind::ResumeMusic, .file = currentMusic_});
    musicPaused_ = false;
}

// A recording backend cannot know when a track without loop would end, so music plays until
// it is stopped; a paused track is not playing.
bool RecordingAudioBackend::isBackgroundMusicPlaying() const {
    return musicPlaying_ && !musicPaused_;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    keep({.kind = CallKind::SetMusicVolume, .volume = volume});
    musicVolume_ = volume;
}

unsigned int RecordingAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                               float gain) {
    const unsigned int id = nextEffectId_++;
    keep({.kind = CallKind::PlayEffect,
          .file = file,
          .loop = loop,
          .pitch = pitch,
          .pan = pan,
          .gain = gain,
          .volume = effectsVolume_,
          .effectId = id});
    return id;
}

void RecordingAudioBackend::stopEffect(unsigned int id) {
    keep({.kind = CallKind::StopEffect, .effectId = id});
}

void RecordingAudioBackend::stopAllEffects() {
    keep({.kind = CallKind::StopAllEffects});
}

void RecordingAudioBackend::pauseAllEffects() {
    keep({.kind = CallKind::PauseAllEffects});
}

void RecordingAudioBackend::resumeAllEffects() {
    keep({.kind = CallKind::ResumeAllEffects});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    keep({.kind = CallKind::SetEffectsVolume, .volume = volume});
    effectsVolume_ = volume;
}

// Answers copies, which stay valid after clearCalls or further recording.
std::vector<RecordingAudioBackend::Call> RecordingAudioBackend::callsOfKind(CallKind kind) const {
    std::vector<Call> found;
    for (const Call& call : calls_) {
        if (call.kind == kind)
            found.push_back(call);
    }
    return found;
}

std::vector<std::string> RecordingAudioBackend::playedEffects() const {
    std::vector<std::string> files;
    for (const Call& call : calls_) {
        if (call.kind == CallKind::PlayEffect)
            files.push_back(call.file);
    }
    return files;
}

}  // namespace engine
