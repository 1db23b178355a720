/*
 * Appends one Call per command and keeps just enough state to answer the queries. A Call copies
 * what held at that moment, such as the volume or the current track, so later commands do not
 * alter it. Commands are recorded even when they change nothing, while queries leave no trace.
 * Clearing the calls leaves the music state, volumes and id counter as they were.
 */
#include "engine/audio/RecordingAudioBackend.h"

namespace engine {

void RecordingAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    // Fields not named here keep the defaults of Call; those named must follow its declaration
    // order.
    calls_.push_back({.kind = CallKind::PlayMusic, .file = file, .loop = loop, .volume = musicVolume_});
    currentMusic_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void RecordingAudioBackend::stopBackgroundMusic(bool releaseData) {
    // Recorded before the name is cleared below, or a releasing stop would show an empty file.
    calls_.push_back({.kind = CallKind::StopMusic, .file = currentMusic_, .releaseData = releaseData});
    musicPlaying_ = false;
    musicPaused_ = false;
    // Without a release the name outlives the stop, so getCurrentMusic still answers it though
    // nothing plays.
    if (releaseData)
        currentMusic_.clear();
}

void RecordingAudioBackend::pauseBackgroundMusic() {
    calls_.push_back({.kind = CallKind::PauseMusic, .file = currentMusic_});
    // With no track playing the pause is recorded, but the paused flag stays false.
    if (musicPlaying_)
        musicPaused_ = true;
}

void RecordingAudioBackend::resumeBackgroundMusic() {
    calls_.push_back({.kind = CallKind::ResumeMusic, .file = currentMusic_});
    // Lifts a pause only: after a stop musicPlaying_ is false, so resuming does not bring the
    // track back.
    musicPaused_ = false;
}

// A recording backend cannot know when a track without loop would end, so music plays until
// it is stopped; a paused track is not playing.
bool RecordingAudioBackend::isBackgroundMusicPlaying() const {
    return musicPlaying_ && !musicPaused_;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    calls_.push_back({.kind = CallKind::SetMusicVolume, .volume = volume});
    // Stored as given, without clamping; later PlayMusic calls carry this value.
    musicVolume_ = volume;
}

unsigned int RecordingAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                               float gain) {
    // Ids start at 1, which keeps 0 free for "nothing plays". No file is looked up, so a missing
    // one gets an id too.
    const unsigned int id = nextEffectId_++;
    calls_.push_back({.kind = CallKind::PlayEffect,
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
    calls_.push_back({.kind = CallKind::StopEffect, .effectId = id});
}

void RecordingAudioBackend::stopAllEffects() {
    calls_.push_back({.kind = CallKind::StopAllEffects});
}

void RecordingAudioBackend::pauseAllEffects() {
    calls_.push_back({.kind = CallKind::PauseAllEffects});
}

void RecordingAudioBackend::resumeAllEffects() {
    calls_.push_back({.kind = CallKind::ResumeAllEffects});
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    calls_.push_back({.kind = CallKind::SetEffectsVolume, .volume = volume});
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
