#pragma once
// The two sounds through Web Audio. The page decodes a clip the first time it is played
// and starts its audio context at the player's first touch or key, as browsers demand.
#include <map>
#include <string>

#include "platform/audio.h"

namespace backends::web {

class WebAudio final : public platform::IAudioOutput {
public:
    // From the WAV file's header; 0 for a file that is not one.
    float ClipLength(const std::string& clipPath) override;
    void PlayOnce(const std::string& clipPath, float volume) override;

private:
    std::map<std::string, float, std::less<>> mLengths;
};

}  // namespace backends::web
