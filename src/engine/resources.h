#pragma once
// Pictures and sounds under the engine's assets root, loaded on first use and
// kept for the life of the process, so the pointers handed out never dangle.
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/sprite.h"

namespace engine {

class Resources {
public:
    // Every .bmp directly inside assetsRoot()/folder, sorted by file name (byte order).
    // A missing folder gives an empty list and one line on stderr.
    static std::vector<const Sprite*> LoadAll(const std::string& folder);
    // path is relative to assetsRoot(); ".bmp" is added when missing. Null when unreadable.
    static const Sprite* Load(const std::string& path);
    // path is relative to assetsRoot(); ".wav" is added when missing. Null when unreadable.
    static const AudioClip* LoadClip(const std::string& path);
};

}  // namespace engine
