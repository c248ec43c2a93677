#pragma once
// Sound on SDL's own audio: each clip loaded once and converted to the device's format,
// a few voices mixed in the device callback so clips play over each other.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

namespace backends::sdl {

// The voices, apart from the device so the mixing can be checked without one. Not locked:
// the owner holds the device lock around every call.
class VoiceMixer {
public:
    static constexpr int kVoices = 16;
    static constexpr int kMaxVolume = SDL_MIX_MAXVOLUME;

    explicit VoiceMixer(SDL_AudioFormat format) : mFormat(format) {}

    // Starts `clip` on a free voice, else on the one that started first. The clip's bytes
    // must outlive the voice.
    void Start(const std::vector<Uint8>& clip, int volume);
    // Fills `out` with silence, then adds every sounding voice at its volume (as SDL2_mixer
    // did, so the sounds are unchanged).
    void Mix(Uint8* out, int length);
    void StopAll();
    int sounding() const;
    // The volume of the most recently started voice, -1 when none sounds.
    int lastVolume() const;

private:
    struct Voice {
        const std::vector<Uint8>* clip = nullptr;
        size_t at = 0;
        int volume = 0;
        unsigned long long started = 0;
    };
    SDL_AudioFormat mFormat;
    Voice mVoices[kVoices];
    unsigned long long mStarts = 0;
};

class SdlAudio : public platform::IAudioOutput {
public:
    static constexpr int kChannels = VoiceMixer::kVoices;

    SdlAudio() = default;
    ~SdlAudio() override { Close(); }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the device. The first play does it, so a game that has not sounded yet holds no
    // device (a failed probe of the sound system costs a megabyte). A failed open is kept:
    // the game then runs silently, says so once on stderr, and never tries again.
    // Returns whether sound will be heard.
    bool Open();
    void Close();
    // An open device wakes SDL's audio thread every buffer, about 43 times a second, silent or
    // not: a paused game or a menu at rest would never be free. So the device is let go this
    // long after the last sound has ended, and the next sound opens it again.
    static constexpr std::uint64_t kRestAfterMs = 10000;
    // Called every frame or so with SDL_GetTicks64's clock.
    void Rest(std::uint64_t nowMs);
    bool silent() const { return mState == State::Silent; }
    bool isOpen() const { return mState == State::Open; }
    // Voices sounding now.
    int sounding() const;
    int lastVolume() const;

    float ClipLength(const std::string& clipPath) override;
    void PlayOnce(const std::string& clipPath, float volume) override;

private:
    const std::vector<Uint8>* Clip(const std::string& path);
    void CloseDevice();  // the device and its voices; the clips and the subsystem stay
    static void Callback(void* self, Uint8* out, int length);

    enum class State { Closed,
                       Open,
                       Silent };
    State mState = State::Closed;
    bool mSubsystem = false;
    SDL_AudioDeviceID mDevice = 0;
    SDL_AudioSpec mSpec{};
    std::unique_ptr<VoiceMixer> mMixer;
    // Converted to the device's format; null: could not be loaded.
    std::unordered_map<std::string, std::unique_ptr<std::vector<Uint8>>> mClips;
    std::unordered_map<std::string, float> mLengths;
    std::uint64_t mQuietAtMs = 0;  // when the last sound started ends
};

}  // namespace backends::sdl
