/*
 * Plays WAV clips through an SDL audio device that is opened by the first audible sound and given
 * back after a quiet spell. PlayOnce takes a clip, converted to the device's format, from the
 * cache and starts a voice under the device lock; SDL's audio thread then pulls the mix through
 * Callback. Voices only point into cached clips, so the device is closed before the clips are
 * dropped.
 */
#include "backends/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace backends::sdl {

// Takes a free voice, or cuts off the one started longest ago: if the busy voices carry start
// numbers 5, 6 and 7, number 5 gives way. The clip is not copied and must outlive its voice.
void VoiceMixer::Start(const std::vector<Uint8>& clip, int volume) {
    Voice* voice = nullptr;
    for (Voice& v : mVoices)
        if (!v.clip) {
            voice = &v;
            break;
        }
    if (!voice)
        voice = std::min_element(std::begin(mVoices), std::end(mVoices),
                                 [](const Voice& a, const Voice& b) { return a.started < b.started; });
    *voice = Voice{&clip, 0, std::clamp(volume, 0, kMaxVolume), ++mStarts};
}

void VoiceMixer::Mix(Uint8* out, int length) {
    SDL_memset(out, 0, static_cast<size_t>(length));  // the device is signed 16-bit: silence is 0
    for (Voice& v : mVoices) {
        if (!v.clip) continue;
        // The last piece of a clip may be shorter than the buffer: with 1000 bytes left and 4096
        // asked for, 1000 are mixed in and the voice is freed.
        const size_t n = std::min(static_cast<size_t>(length), v.clip->size() - v.at);
        // A voice at volume 0 skips the mixing but still moves on, so it ends when it would have.
        if (v.volume > 0) SDL_MixAudioFormat(out, v.clip->data() + v.at, mFormat, static_cast<Uint32>(n), v.volume);
        v.at += n;
        if (v.at >= v.clip->size()) v = Voice{};
    }
}

void VoiceMixer::StopAll() {
    for (Voice& v : mVoices) v = Voice{};
}

int VoiceMixer::sounding() const {
    return static_cast<int>(std::count_if(std::begin(mVoices), std::end(mVoices), [](const Voice& v) { return v.clip; }));
}

// The volume of the newest voice still playing, or -1 when none is.
int VoiceMixer::lastVolume() const {
    const Voice* last = nullptr;
    for (const Voice& v : mVoices)
        if (v.clip && (!last || v.started > last->started)) last = &v;
    return last ? last->volume : -1;
}

void SdlAudio::Callback(void* self, Uint8* out, int length) {
    static_cast<SdlAudio*>(self)->mMixer->Mix(out, length);
}

bool SdlAudio::Open() {
    if (mState != State::Closed) return mState == State::Open;
    // Set before anything can fail, so a failed start is reported once and later calls return
    // false without trying again until Close.
    mState = State::Silent;
    if (!mSubsystem) {  // still started after a rest
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "blockfall: no audio device (%s); running without sound\n", SDL_GetError());
            return false;
        }
        mSubsystem = true;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;  // a short buffer: the sounds answer taps and landings, so latency shows
    want.callback = &SdlAudio::Callback;
    want.userdata = this;
    // Made before the device, because the callback reaches through it.
    mMixer = std::make_unique<VoiceMixer>(want.format);
    // The device's own rate and channel count are taken as they come; clips are converted to them.
    const SDL_AudioSpec before = mSpec;
    // The sample format is not among the allowed changes, so the mixer's format and its zero
    // silence hold for whatever device opens.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &mSpec, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (mDevice == 0) {
        std::fprintf(stderr, "blockfall: no audio device (%s); running without sound\n", SDL_GetError());
        mMixer.reset();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return false;
    }
    // Opened again after a rest, on a device that may have changed meanwhile.
    if (mSpec.freq != before.freq || mSpec.format != before.format || mSpec.channels != before.channels) mClips.clear();
    // SDL opens a device paused; the callback starts running here.
    SDL_PauseAudioDevice(mDevice, 0);
    mState = State::Open;
    return true;
}

void SdlAudio::CloseDevice() {
    if (mDevice != 0) SDL_CloseAudioDevice(mDevice);  // the callback has stopped once this returns
    mDevice = 0;
    mMixer.reset();
}

// Gives the device back once the last sound is over and kRestAfterMs has passed. The subsystem and
// the clips stay, and Closed rather than Silent lets the next sound open the device again.
void SdlAudio::Rest(std::uint64_t nowMs) {
    if (mState != State::Open || nowMs < mQuietAtMs + kRestAfterMs) return;
    CloseDevice();
    mState = State::Closed;
}

void SdlAudio::Close() {
    // First, while the clips its voices point into still exist.
    CloseDevice();
    mClips.clear();
    if (mSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mSubsystem = false;
    mState = State::Closed;
}

int SdlAudio::sounding() const {
    if (mDevice == 0) return 0;
    // Keeps the audio thread out of Mix while the voices are read.
    SDL_LockAudioDevice(mDevice);
    const int n = mMixer->sounding();
    SDL_UnlockAudioDevice(mDevice);
    return n;
}

int SdlAudio::lastVolume() const {
    if (mDevice == 0) return -1;
    SDL_LockAudioDevice(mDevice);
    const int v = mMixer->lastVolume();
    SDL_UnlockAudioDevice(mDevice);
    return v;
}

// The pointer holds until mClips is cleared: each clip has its own allocation, so adding others
// does not move it. A failed load is cached as null, so it is reported once and the file is not
// read again.
const std::vector<Uint8>* SdlAudio::Clip(const std::string& path) {
    if (auto it = mClips.find(path); it != mClips.end()) return it->second.get();
    std::unique_ptr<std::vector<Uint8>> clip;
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    SDL_AudioCVT cvt;
    if (!SDL_LoadWAV(path.c_str(), &spec, &data, &length)) {
        std::fprintf(stderr, "blockfall: cannot load sound '%s' (%s)\n", path.c_str(), SDL_GetError());
    } else if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, mSpec.format, mSpec.channels, mSpec.freq) < 0) {
        std::fprintf(stderr, "blockfall: cannot convert sound '%s' (%s)\n", path.c_str(), SDL_GetError());
    } else {
        // SDL converts in place, so the buffer needs room for the largest stage, len_mult times
        // the source.
        clip = std::make_unique<std::vector<Uint8>>(static_cast<size_t>(length) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
        SDL_memcpy(clip->data(), data, length);
        cvt.buf = clip->data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            std::fprintf(stderr, "blockfall: cannot convert sound '%s' (%s)\n", path.c_str(), SDL_GetError());
            clip.reset();
        } else {
            // Whole frames only: a voice never ends mid-frame.
            const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(mSpec.format) / 8 * mSpec.channels);
            // At 4 bytes a frame (16-bit stereo), 10 bytes are cut to 8.
            clip->resize(static_cast<size_t>(cvt.needed ? cvt.len_cvt : cvt.len) / frameBytes * frameBytes);
            clip->shrink_to_fit();
        }
    }
    if (data) SDL_FreeWAV(data);
    return mClips.emplace(path, std::move(clip)).first->second.get();
}

// Seconds, remembered from the first answer on, including 0 for a file that could not be read.
// With 16-bit stereo at 44100 Hz, 176400 bytes make one second.
float SdlAudio::ClipLength(const std::string& clipPath) {
    if (auto it = mLengths.find(clipPath); it != mLengths.end()) return it->second;
    float seconds = 0;
    if (mState == State::Open) {
        const int frameBytes = SDL_AUDIO_BITSIZE(mSpec.format) / 8 * mSpec.channels;
        if (const std::vector<Uint8>* clip = Clip(clipPath); clip && mSpec.freq > 0 && frameBytes > 0)
            seconds = static_cast<float>(static_cast<double>(clip->size()) / frameBytes / mSpec.freq);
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
    // Written this way round it turns away NaN too, and a muted sound never opens the device.
    if (!(volume > 0) || !Open()) return;
    const std::vector<Uint8>* clip = Clip(clipPath);
    if (!clip || clip->empty()) return;
    const int level = static_cast<int>(std::lround(std::min(volume, 1.0f) * VoiceMixer::kMaxVolume));
    // The clip is loaded before the lock is taken, so reading a file does not hold up the audio
    // thread.
    SDL_LockAudioDevice(mDevice);
    mMixer->Start(*clip, level);
    SDL_UnlockAudioDevice(mDevice);
    const auto lengthMs = static_cast<std::uint64_t>(std::ceil(ClipLength(clipPath) * 1000.0f));
    // A short sound must not bring the rest forward: with quiet due at 5000, a 300 ms clip started
    // at 4000 leaves it at 5000.
    mQuietAtMs = std::max(mQuietAtMs, SDL_GetTicks64() + lengthMs);
}

}  // namespace backends::sdl
