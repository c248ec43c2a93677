#pragma once
#include <string>

namespace platform {

// Plays named clips; a clip started while others play mixes over them.
class IAudioOutput {
public:
    virtual ~IAudioOutput() = default;
    // Length in seconds, 0 when the clip is unknown.
    virtual float ClipLength(const std::string& clipPath) = 0;
    virtual void PlayOnce(const std::string& clipPath, float volume) = 0;
};

}  // namespace platform
