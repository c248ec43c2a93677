#pragma once
// Sound on SDL2_mixer: each clip loaded once, each play on a free channel so clips mix.
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>

#include "platform/audio.h"

namespace backends::sdl {

class SdlAudio : public platform::IAudioOutput {
public:
    static constexpr int kChannels = 16;

    SdlAudio() = default;
    ~SdlAudio() override { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device; the first play does it too. Without a device the game runs
    // silently, and says so once on stderr. Returns whether sound will be heard.
    bool Open();
    void Close();
    bool silent() const { return mState == State::Silent; }

    float ClipLength(const std::string& clipPath) override;
    void PlayOnce(const std::string& clipPath, float volume) override;

private:
    Mix_Chunk* Chunk(const std::string& path);

    enum class State { Closed, Open, Silent };
    State mState = State::Closed;
    bool mSubsystem = false;
    int mFrequency = 0, mChannelsOut = 0, mBytesPerFrame = 0;
    std::unordered_map<std::string, Mix_Chunk*> mChunks;  // null: could not be loaded
    std::unordered_map<std::string, float> mLengths;
};

}  // namespace backends::sdl
