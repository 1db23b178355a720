/*
 * Each command runs on the main thread, whichever thread called it. Off that thread, a method
 * posts a lambda that calls the same method again; on the second pass the thread check lets it
 * through to backend_. Volumes are clamped and empty names or a zero id dropped before the backend
 * sees them. setBackend and the getters for volume and play state cannot be posted, so they assert
 * the main thread instead.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <functional>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/MainThread.h"
#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// std::clamp would hand NaN back unchanged, since its comparisons are all false for it, so NaN is
// caught first and becomes silence. Otherwise 1.7 gives 1 and -0.2 gives 0.
float clampVolume(float volume) {
    if (!(volume == volume))
        return 0;  // NaN
    return std::clamp(volume, 0.0f, 1.0f);
}

// Commands from another thread (Java, the ad kits) are posted to the main thread, where the
// backend lives; answers true when `command` was posted rather than to be run here.
bool postedToMainThread(std::function<void()> command) {
    // On false the command is dropped unrun, and the caller must carry on with the work itself.
    if (isMainThread())
        return false;
    Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(command));
    return true;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    // Built on the first call, once even if several threads arrive together; posted lambdas hold a
    // bare `this` and rely on it living until exit.
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_shared<RecordingAudioBackend>()) {}

void AudioEngine::setBackend(std::shared_ptr<AudioBackend> backend) {
    ENGINE_ASSERT_MAIN_THREAD();
    // backend_ is never left null, so the other methods call through it without a check.
    backend_ = backend ? std::move(backend) : std::make_shared<RecordingAudioBackend>();
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    // The lambda captures its own copy of the name, because the caller's string may be gone by the
    // time it runs.
    if (file.empty() || postedToMainThread([this, file, loop] { playBackgroundMusic(file, loop); }))
        return;
    backend_->playBackgroundMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    if (postedToMainThread([this, releaseData] { stopBackgroundMusic(releaseData); }))
        return;
    backend_->stopBackgroundMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    if (postedToMainThread([this] { pauseBackgroundMusic(); }))
        return;
    backend_->pauseBackgroundMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    if (postedToMainThread([this] { resumeBackgroundMusic(); }))
        return;
    backend_->resumeBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    ENGINE_ASSERT_MAIN_THREAD();
    return backend_->isBackgroundMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    if (postedToMainThread([this, volume] { setBackgroundMusicVolume(volume); }))
        return;
    backend_->setBackgroundMusicVolume(clampVolume(volume));
}

float AudioEngine::getBackgroundMusicVolume() const {
    ENGINE_ASSERT_MAIN_THREAD();
    return backend_->getBackgroundMusicVolume();
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id of a posted effect reaches nobody, so stopEffect cannot be aimed at it later.
    if (file.empty() || postedToMainThread([this, file, loop, pitch, pan, gain] {
            playEffect(file, loop, pitch, pan, gain);
        }))
        return 0;
    return backend_->playEffect(file, loop, pitch, pan, gain);
}

void AudioEngine::stopEffect(unsigned int id) {
    // 0 is playEffect's answer for no sound, so a caller may pass that result here unchecked.
    if (id != 0 && !postedToMainThread([this, id] { stopEffect(id); }))
        backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    if (postedToMainThread([this] { stopAllEffects(); }))
        return;
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    if (postedToMainThread([this] { pauseAllEffects(); }))
        return;
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (postedToMainThread([this] { resumeAllEffects(); }))
        return;
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    if (postedToMainThread([this, volume] { setEffectsVolume(volume); }))
        return;
    backend_->setEffectsVolume(clampVolume(volume));
}

float AudioEngine::getEffectsVolume() const {
    ENGINE_ASSERT_MAIN_THREAD();
    return backend_->getEffectsVolume();
}

}  // namespace engine
