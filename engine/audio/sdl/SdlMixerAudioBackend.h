// The desktop's real sound: background music and effects through SDL2_mixer. Effects are cached
// decoded; a pitch other than 1 plays a resampled copy, since the mixer itself has no pitch.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the sound device. With none (or a driver that fails), answers a recording backend
    // and logs one line, so the game runs the same without sound.
    static std::shared_ptr<AudioBackend> createOrFallback();

    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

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

    // Whether the effect of this id is still sounding (tests, and callers that wait on one).
    bool isEffectPlaying(unsigned int id) const;
    // Frames per channel of a decoded effect as it would be played at this pitch; 0 when the file
    // cannot be loaded.
    std::size_t effectFrameCount(const std::string& file, float pitch);

    // Resamples interleaved 16-bit audio so that it plays `pitch` times faster (and higher).
    static std::vector<int16_t> resampleForPitch(const int16_t* samples, std::size_t frames, int channels,
                                                 float pitch);

private:
    SdlMixerAudioBackend(int channels, int frequency);
    Mix_Chunk* chunkFor(const std::string& file, float pitch);
    std::string resolve(const std::string& file, const char* what) const;

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    struct PitchedChunk {
        ChunkPtr chunk;
        std::vector<int16_t> samples;  // owns the resampled data the chunk points into
    };

    int outputChannels_;
    Mix_Music* music_ = nullptr;
    std::string musicFile_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::map<std::string, ChunkPtr> chunks_;
    std::map<std::pair<std::string, int>, PitchedChunk> pitchedChunks_;
    std::vector<unsigned int> channelEffectIds_;  // the id sounding on each mixer channel
    std::vector<float> channelGains_;
    unsigned int nextEffectId_ = 1;
};

}  // namespace engine
