#include "engine/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

// Enough for a busy village: when every channel is taken a new effect is
// dropped rather than cutting one off.
constexpr int kChannels = 16;

float clamped(float value, float low, float high, float ifNan) {
    if (std::isnan(value)) return ifNan;
    return std::clamp(value, low, high);
}

}  // namespace

void Audio::ChunkFree::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

Audio& Audio::instance() {
    static Audio audio;
    return audio;
}

Audio::~Audio() { close(); }

bool Audio::open() {
    if (open_) return true;
    if (muted_) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(LogLevel::Warning, "audio", std::string("no sound device, playing silently: ") + SDL_GetError());
        return false;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        log(LogLevel::Warning, "audio", std::string("MP3 decoding unavailable: ") + Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log(LogLevel::Warning, "audio", std::string("cannot open the sound device: ") + Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

void Audio::close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    // Chunks must go before the device does: they are in the device's format.
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void Audio::setMuted(bool muted) {
    muted_ = muted;
    if (muted) stopAll();
}

void Audio::preload(const std::string& path) {
    if (open_) chunk(path);
}

Mix_Chunk* Audio::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second.get();
    // Mix_LoadWAV reads every format the mixer decodes, MP3 included.
    Chunk loaded(Mix_LoadWAV(path.c_str()));
    if (!loaded) logOnce(LogLevel::Warning, "audio", "cannot load " + path + ": " + Mix_GetError());
    return chunks_.emplace(path, std::move(loaded)).first->second.get();
}

int Audio::play(const std::string& path, bool loop, float pitch, float pan, float gain) {
    // The pitch is only recorded: SDL_mixer plays a chunk at its own rate and
    // has no way to resample it on a channel.
    log_.push_back({path, loop, pitch, pan, gain});
    if (!open_ || muted_) return -1;
    Mix_Chunk* sound = chunk(path);
    if (!sound) return -1;
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) {
        log(LogLevel::Debug, "audio", "every channel is busy, dropping " + path);
        return -1;
    }
    // Volume and panning are set before the chunk starts so that its first
    // samples already sound where they should.
    shape(channel, pan, gain);
    return Mix_PlayChannel(channel, sound, loop ? -1 : 0);
}

void Audio::shape(int channel, float pan, float gain) {
    pan = clamped(pan, -1, 1, 0);
    Mix_Volume(channel, static_cast<int>(std::lround(clamped(gain, 0, 1, 0) * MIX_MAX_VOLUME)));
    // The far side fades out while the near side stays at full strength.
    auto left = static_cast<Uint8>(std::lround(255 * (pan > 0 ? 1 - pan : 1)));
    auto right = static_cast<Uint8>(std::lround(255 * (pan < 0 ? 1 + pan : 1)));
    Mix_SetPanning(channel, left, right);
}

void Audio::stopAll() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace engine
