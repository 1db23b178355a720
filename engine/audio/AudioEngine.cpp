#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/audio/RecordingAudioBackend.h"

namespace engine {
namespace {

float clampVolume(float volume) {
    if (!(volume == volume))
        return 0;  // NaN
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_shared<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty())
        return;
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    backend_->setBackgroundMusicVolume(clampVolume(volume));
}

float AudioEngine::getBackgroundMusicVolume() const {
    return backend_->getBackgroundMusicVolume();
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (file.empty())
        return 0;
    return backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned int id) {
    if (id != 0)
        backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    backend_->setEffectsVolume(clampVolume(volume));
}

float AudioEngine::getEffectsVolume() const {
    return backend_->getEffectsVolume();
}

}  // namespace engine
