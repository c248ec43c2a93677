#pragma once
// Pictures and sounds under the current engine's assets root, loaded on first use and
// kept for the life of that engine, so the pointers handed out never dangle while its
// objects hold them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_clip.h"
#include "engine/sprite.h"

namespace engine {

// What an engine has loaded. Keyed by full path; failures are kept too (as null), so a
// missing file is reported once, not every call.
struct ResourceCache {
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    std::map<std::string, std::unique_ptr<AudioClip>> clips;
};

// Null, with one line on stderr, when no engine is current.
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
