#pragma once
#include "engine/audio_clip.h"
#include "engine/component.h"

namespace engine {

// Plays clips once over whatever is playing, through the engine's audio output.
class AudioSource : public Component {
    ENGINE_COMPONENT(AudioSource)
public:
    const AudioClip* clip = nullptr;  // what Play() plays
    float volume = 1;                 // 0 to 1, multiplies every clip played here
    bool mute = false;

    // Heard at volume x this source's volume; nothing without an audio output, a clip, or when muted.
    void PlayOneShot(const AudioClip* oneShot, float volumeScale = 1);
    void Play() { PlayOneShot(clip, 1); }
};

}  // namespace engine
