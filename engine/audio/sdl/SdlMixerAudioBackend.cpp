#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// Caps how many effects sound at once; when all are busy, playEffect logs and answers 0.
constexpr int kMixerChannels = 32;

// Maps [0, 1] to the mixer's integer steps, 0 to 128: 0.5 gives 64.
int toMixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

int pitchKey(float pitch) {
    return static_cast<int>(std::lround(pitch * 1000));
}

}  // namespace

void SdlMixerAudioBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
    Mix_FreeChunk(chunk);
}

std::shared_ptr<AudioBackend> SdlMixerAudioBackend::createOrFallback() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); sounds are recorded, not played", SDL_GetError());
        return std::make_shared<RecordingAudioBackend>();
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        log("audio: no sound device (%s); sounds are recorded, not played", Mix_GetError());
        // Undoes the steps that did succeed, in reverse, before falling back.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_shared<RecordingAudioBackend>();
    }
    // Reads back the channel count really in use, which need not be the two asked for; frame
    // counts are derived from it.
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::shared_ptr<AudioBackend>(new SdlMixerAudioBackend(channels, frequency));
}

// The tables are sized by what the mixer granted, so a channel number indexes them directly. At
// least one output channel is assumed because the count is used as a divisor.
SdlMixerAudioBackend::SdlMixerAudioBackend(int channels, int /*frequency*/)
    : outputChannels_(std::max(1, channels)) {
    const int allocated = Mix_AllocateChannels(kMixerChannels);
    channelEffectIds_.assign(static_cast<std::size_t>(allocated), 0);
    channelGains_.assign(static_cast<std::size_t>(allocated), 1.0f);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // Order matters: playback stops before its data is freed, and chunks and music are freed while
    // the mixer is still open.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_)
        Mix_FreeMusic(music_);
    pitchedChunks_.clear();
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerAudioBackend::resolve(const std::string& file, const char* what) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty())
        log("audio: %s file not found: %s", what, file.c_str());
    return path;
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& file, bool loop) {
    if (file.empty())
        return;
    // Asking for the loaded track again skips the disk but still restarts it below. The name as
    // requested is compared, not the resolved path.
    if (file != musicFile_ || !music_) {
        std::string path = resolve(file, "music");
        if (path.empty())
            return;
        // Loaded before the old track is halted, so a missing or unreadable file leaves the
        // current music playing.
        Mix_Music* loaded = Mix_LoadMUS(path.c_str());
        if (!loaded) {
            log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
            return;
        }
        Mix_HaltMusic();
        if (music_)
            Mix_FreeMusic(music_);
        music_ = loaded;
        musicFile_ = file;
    }
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
    // For music the count is the number of plays, so 1 means once; -1 repeats without end.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
        log("audio: cannot play music %s: %s", file.c_str(), Mix_GetError());
    }
}

void SdlMixerAudioBackend::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    // Without a release the track stays loaded, and playing the same file again needs no reload.
    if (releaseData && music_) {
        Mix_FreeMusic(music_);
        music_ = nullptr;
        musicFile_.clear();
    }
}

void SdlMixerAudioBackend::pauseBackgroundMusic() {
    Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeBackgroundMusic() {
    Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isBackgroundMusicPlaying() const {
    // The mixer still counts a paused track as playing, hence the second test.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume) {
    // The float is kept so the getter does not answer a value rounded to mixer steps.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeMusic(toMixerVolume(musicVolume_));
}

std::vector<int16_t> SdlMixerAudioBackend::resampleForPitch(const int16_t* samples, std::size_t frames,
                                                            int channels, float pitch) {
    std::vector<int16_t> out;
    // Written as !(pitch > 0) so that NaN is refused along with zero and negatives.
    if (!samples || frames == 0 || channels <= 0 || !(pitch > 0))
        return out;
    // A higher pitch means fewer frames: 1000 frames give 500 at pitch 2 and 2000 at 0.5.
    const auto outFrames = static_cast<std::size_t>(std::floor(static_cast<double>(frames) / pitch));
    out.resize(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const double source = static_cast<double>(frame) * pitch;
        // Each output frame blends the two source frames around its position: at pitch 1.5, frame
        // 3 reads position 4.5, so samples 100 and 200 give 150. Both indexes stop at the last
        // frame, which is held when the position runs past it.
        const auto first = std::min(static_cast<std::size_t>(source), frames - 1);
        const std::size_t second = std::min(first + 1, frames - 1);
        const double fraction = source - static_cast<double>(first);
        for (int channel = 0; channel < channels; ++channel) {
            const double a = samples[first * channels + channel];
            const double b = samples[second * channels + channel];
            out[frame * channels + channel] = static_cast<int16_t>(std::lround(a + (b - a) * fraction));
        }
    }
    return out;
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& file, float pitch) {
    auto found = chunks_.find(file);
    if (found == chunks_.end()) {
        std::string path = resolve(file, "effect");
        if (path.empty())
            return nullptr;
        // The file is closed here, not by the mixer: SDL_mixer 2.6 leaves a file shorter than a
        // sound's header open when it fails to load one, a descriptor lost on every play.
        SDL_RWops* source = SDL_RWFromFile(path.c_str(), "rb");
        Mix_Chunk* loaded = source ? Mix_LoadWAV_RW(source, 0) : nullptr;
        if (source)
            SDL_RWclose(source);
        if (!loaded) {
            log("audio: cannot play effect %s: %s", file.c_str(), Mix_GetError());
            return nullptr;
        }
        found = chunks_.emplace(file, ChunkPtr(loaded)).first;
    }
    Mix_Chunk* original = found->second.get();
    if (!(pitch > 0) || pitchKey(pitch) == 1000)
        return original;

    const auto key = std::make_pair(file, pitchKey(pitch));
    auto pitched = pitchedChunks_.find(key);
    if (pitched == pitchedChunks_.end()) {
        PitchedChunk made;
        const std::size_t frames =
            original->alen / sizeof(int16_t) / static_cast<std::size_t>(outputChannels_);
        made.samples = resampleForPitch(reinterpret_cast<const int16_t*>(original->abuf), frames,
                                        outputChannels_, pitch);
        if (made.samples.empty())
            return original;
        made.chunk.reset(Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(made.samples.data()),
                                           static_cast<Uint32>(made.samples.size() * sizeof(int16_t))));
        if (!made.chunk)
            return original;
        pitched = pitchedChunks_.emplace(key, std::move(made)).first;
    }
    return pitched->second.chunk.get();
}

unsigned int SdlMixerAudioBackend::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                              float gain) {
    if (file.empty())
        return 0;
    Mix_Chunk* chunk = chunkFor(file, pitch);
    if (!chunk)
        return 0;
    // -1 takes any free channel. Here the count is of extra repeats, so 0 plays once, unlike for
    // music.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelEffectIds_.size()) {
        log("audio: no free channel for effect %s", file.c_str());
        return 0;
    }
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives left 128 and right 255, 1
    // silences the left.
    const float clampedPan = std::clamp(pan, -1.0f, 1.0f);
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - clampedPan)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + clampedPan)));
    Mix_SetPanning(channel, left, right);
    channelGains_[channel] = std::clamp(gain, 0.0f, 1.0f);
    // The gain is stored apart from the overall volume so setEffectsVolume can recompute the
    // product: 0.5 times 0.5 gives 32 of 128.
    Mix_Volume(channel, toMixerVolume(channelGains_[channel] * effectsVolume_));
    const unsigned int id = nextEffectId_++;
    // Replaces the id of whatever ended earlier on this channel, so that old id can no longer stop
    // the newcomer.
    channelEffectIds_[channel] = id;
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned int id) {
    if (id == 0)
        return;
    for (std::size_t channel = 0; channel < channelEffectIds_.size(); ++channel) {
        if (channelEffectIds_[channel] == id) {
            Mix_HaltChannel(static_cast<int>(channel));
            channelEffectIds_[channel] = 0;
        }
    }
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned int id) const {
    if (id == 0)
        return false;
    for (std::size_t channel = 0; channel < channelEffectIds_.size(); ++channel) {
        // An effect that ends by itself leaves its id in the table, so the mixer has the last
        // word.
        if (channelEffectIds_[channel] == id)
            return Mix_Playing(static_cast<int>(channel)) != 0;
    }
    return false;
}

// Goes through chunkFor as playing does, so it also loads and caches the effect.
std::size_t SdlMixerAudioBackend::effectFrameCount(const std::string& file, float pitch) {
    Mix_Chunk* chunk = chunkFor(file, pitch);
    return chunk ? chunk->alen / sizeof(int16_t) / static_cast<std::size_t>(outputChannels_) : 0;
}

void SdlMixerAudioBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelEffectIds_.begin(), channelEffectIds_.end(), 0u);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Covers idle channels too; playEffect sets the volume afresh when it takes one.
    for (std::size_t channel = 0; channel < channelGains_.size(); ++channel) {
        Mix_Volume(static_cast<int>(channel), toMixerVolume(channelGains_[channel] * effectsVolume_));
    }
}

}  // namespace engine
