/*
 * Works out the volume of a clip and hands its path to the engine's audio output.
 */
#include "engine/audio_source.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/object.h"

namespace engine {

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
    if (!oneShot || mute || !object()) return;
    platform::IAudioOutput* out = object()->engine().audio();
    if (!out) return;
    // The scale has no upper limit: volume 0.5 with scale 3 gives 1.5.
    const float v = std::clamp(volume, 0.0f, 1.0f) * std::max(volumeScale, 0.0f);
    if (v <= 0) return;
    out->PlayOnce(oneShot->path, v);
}

}  // namespace engine
