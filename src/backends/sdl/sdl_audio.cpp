#include "backends/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace backends::sdl {

bool SdlAudio::Open() {
    if (mState != State::Closed) return mState == State::Open;
    mState = State::Silent;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "blockfall: no audio device (%s); running without sound\n", SDL_GetError());
        return false;
    }
    mSubsystem = true;
    // A short buffer: the sounds answer taps and landings, so latency shows.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "blockfall: no audio device (%s); running without sound\n", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return false;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&mFrequency, &format, &mChannelsOut);
    mBytesPerFrame = SDL_AUDIO_BITSIZE(format) / 8 * mChannelsOut;
    Mix_AllocateChannels(kChannels);
    mState = State::Open;
    return true;
}

void SdlAudio::Close() {
    if (mState == State::Open) {
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : mChunks)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    mChunks.clear();
    if (mSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSubsystem = false;
    mState = State::Closed;
}

Mix_Chunk* SdlAudio::Chunk(const std::string& path) {
    if (auto it = mChunks.find(path); it != mChunks.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) std::fprintf(stderr, "blockfall: cannot load sound '%s' (%s)\n", path.c_str(), Mix_GetError());
    mChunks.emplace(path, chunk);
    return chunk;
}

float SdlAudio::ClipLength(const std::string& clipPath) {
    if (auto it = mLengths.find(clipPath); it != mLengths.end()) return it->second;
    float seconds = 0;
    if (mState == State::Open) {
        if (Mix_Chunk* chunk = Chunk(clipPath); chunk && mFrequency > 0 && mBytesPerFrame > 0)
            seconds = static_cast<float>(static_cast<double>(chunk->alen) / mBytesPerFrame / mFrequency);
    } else {
        // No device: the file's own header still knows.
        SDL_AudioSpec spec;
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(clipPath.c_str(), &spec, &data, &length)) {
            const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
            if (frameBytes > 0 && spec.freq > 0) seconds = static_cast<float>(static_cast<double>(length) / frameBytes / spec.freq);
            SDL_FreeWAV(data);
        }
    }
    mLengths.emplace(clipPath, seconds);
    return seconds;
}

void SdlAudio::PlayOnce(const std::string& clipPath, float volume) {
    if (!(volume > 0) || !Open()) return;
    Mix_Chunk* chunk = Chunk(clipPath);
    if (!chunk) return;
    // The channel is chosen first so its volume is set before the mixer starts on it.
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0) channel = Mix_GroupOldest(-1);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    Mix_VolumeChunk(chunk, MIX_MAX_VOLUME);
    Mix_Volume(channel, static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(channel, chunk, 0);
}

}  // namespace backends::sdl
