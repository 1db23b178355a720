// The game's single door to sound: forwards to the installed backend (a recording one until
// the player installs a real one). An empty file name does nothing, whoever asks. The backend
// belongs to the main thread: a command from another thread (Java, the ad kits) is posted there
// and runs in the next frame (playEffect then answers 0); the getters are main-thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // nullptr installs a fresh recording backend.
    void setBackend(std::shared_ptr<AudioBackend> backend);
    const std::shared_ptr<AudioBackend>& getBackend() const { return backend_; }

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    void setBackgroundMusicVolume(float volume);  // clamped to [0, 1]
    float getBackgroundMusicVolume() const;

    // Answers the effect's id; 0 when nothing plays (an empty name).
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                            float gain = 1);
    void stopEffect(unsigned int id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);  // clamped to [0, 1]
    float getEffectsVolume() const;

private:
    AudioEngine();
    std::shared_ptr<AudioBackend> backend_;
};

}  // namespace engine
