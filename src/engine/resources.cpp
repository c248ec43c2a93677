/*
 * Finds pictures and sounds by relative path under the current engine's assets root and hands out
 * pointers to records held in that engine's cache. A request passes a check on its text, becomes a
 * file path, and that path in normalized form is the cache key. On a miss only the file's headers
 * are read, for a picture's size or a sound's length. The cache owns the records, so callers must
 * not delete what they get, and every loader can return null or leave an item out.
 */
#include "engine/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <system_error>

#include "engine/engine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The current engine's, or null with a line on stderr.
ResourceCache* CurrentCache(const std::string& what) {
    Engine* e = Engine::Current();
    if (!e) Engine::Warn("Resources: no engine to load '" + what + "' for");
    return e ? &e->resources() : nullptr;
}

// Asset names come from code and data files; keep them inside the assets root.
bool SafeRelative(const std::string& path) {
    const fs::path p(path);
    // On Windows "C:x" is not absolute yet has a root name, and joining it to the assets root
    // could replace that root.
    if (path.empty() || p.is_absolute() || p.has_root_name()) return false;
    // Compared part by part, so "a..b" passes, while "a/../b" is refused even though it would end
    // up inside.
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

bool HasExtension(const fs::path& p, const char* ext) {
    std::string e = p.extension().string();
    // The cast to unsigned char matters: std::tolower is undefined for negative values. Only the
    // file's side is lowered, so ext must be given in lower case with its dot.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e == ext;
}

std::uint32_t U32(const unsigned char* b) {
    // Little-endian whatever the host's byte order: 2C 01 00 00 gives 300. Each byte is widened
    // before its shift, so the top one never lands in an int's sign bit.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::uint16_t U16(const unsigned char* b) {
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

bool ReadBytes(std::ifstream& in, unsigned char* out, std::size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    // A short read at the end of the file counts as failure.
    return static_cast<std::size_t>(in.gcount()) == n;
}

// Width and height from the file and info headers; the pixels are the back end's business.
bool ReadBmpSize(const fs::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    // Just enough for the 14-byte file header and the info header up to the height at bytes 22 to
    // 25.
    unsigned char h[26];
    if (!in || !ReadBytes(in, h, sizeof h) || h[0] != 'B' || h[1] != 'M') return false;
    const std::uint32_t infoSize = U32(h + 14);
    if (infoSize == 12) {  // the old OS/2 header has 16-bit sizes
        width = U16(h + 18);
        height = U16(h + 20);
    } else if (infoSize >= 40) {
        width = static_cast<std::int32_t>(U32(h + 18));
        height = std::abs(static_cast<std::int32_t>(U32(h + 22)));  // negative: rows top-down
    } else {
        return false;
    }
    return width > 0 && height > 0;
}

// Length in seconds from the fmt and data chunks.
bool ReadWavLength(const fs::path& file, float& seconds) {
    std::ifstream in(file, std::ios::binary);
    unsigned char h[12];
    if (!in || !ReadBytes(in, h, sizeof h)) return false;
    if (std::string(reinterpret_cast<char*>(h), 4) != "RIFF" || std::string(reinterpret_cast<char*>(h + 8), 4) != "WAVE")
        return false;
    std::uint32_t byteRate = 0;
    // At most 64 chunks are looked at, which bounds the walk through a malformed file.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char c[8];
        if (!ReadBytes(in, c, sizeof c)) return false;
        const std::string id(reinterpret_cast<char*>(c), 4);
        const std::uint32_t size = U32(c + 4);
        if (id == "fmt ") {
            unsigned char f[16];
            if (size < sizeof f || !ReadBytes(in, f, sizeof f)) return false;
            byteRate = U32(f + 8);
            // Skips what is left of the chunk and its pad byte: a size of 18 skips 2, and 17 skips
            // 1 + 1.
            in.seekg(static_cast<std::streamoff>(size - sizeof f + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // The length needs the byte rate, so a data chunk that comes before fmt fails.
            if (byteRate == 0) return false;
            // 88200 bytes at 44100 bytes per second give 2 seconds; the samples themselves are not
            // read.
            seconds = static_cast<float>(static_cast<double>(size) / byteRate);
            return true;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);  // chunks are word aligned
        }
        if (!in) return false;
    }
    return false;
}

// The file a path names under the current engine's assets root, the extension added when
// missing, and that engine's cache; null, with a line on stderr, for a path outside the
// assets or with no engine.
ResourceCache* AssetFile(const std::string& path, const char* kind, const char* extension, fs::path& file) {
    if (!SafeRelative(path)) {
        Engine::Warn(std::string("Resources: refusing ") + kind + " path '" + path + "'");
        return nullptr;
    }
    ResourceCache* resources = CurrentCache(path);
    if (!resources) return nullptr;
    file = fs::path(Engine::Current()->assetsRoot()) / path;
    // Appended rather than replaced, so "a.b" becomes "a.b.bmp" and "a.BMP" stays as it is.
    if (!HasExtension(file, extension)) file += extension;
    return resources;
}

const Sprite* LoadSpriteFile(ResourceCache& resources, const fs::path& file) {
    auto& cache = resources.sprites;
    // Normalizing the text lets "ui/./a.bmp" and "ui/a.bmp" share one record.
    const std::string key = file.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    int w = 0, h = 0;
    std::unique_ptr<Sprite> sprite;
    if (ReadBmpSize(file, w, h)) {
        sprite = std::make_unique<Sprite>();
        sprite->name = file.stem().string();
        sprite->texture = key;
        sprite->width = w;
        sprite->height = h;
    } else {
        Engine::Warn("Resources: cannot read picture '" + key + "'");
    }
    // A failed read is stored as null too, so later requests neither read the file nor warn again
    // while the entry remains.
    return cache.emplace(key, std::move(sprite)).first->second.get();
}

}  // namespace

std::vector<const Sprite*> Resources::LoadAll(const std::string& folder) {
    std::vector<const Sprite*> sprites;
    // An empty folder name means the assets root itself, which SafeRelative alone would refuse.
    if (!folder.empty() && !SafeRelative(folder)) {
        Engine::Warn("Resources: refusing folder '" + folder + "' outside the assets");
        return sprites;
    }
    ResourceCache* resources = CurrentCache(folder);
    if (!resources) return sprites;
    const fs::path dir = fs::path(Engine::Current()->assetsRoot()) / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        Engine::Warn("Resources: no folder '" + dir.string() + "'");
        return sprites;
    }
    std::vector<fs::path> files;
    // Looks only at the folder's direct entries; an error while advancing ends the walk and keeps
    // the files found so far.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && HasExtension(it->path(), ".bmp")) files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the result stable. Names compare as text:
    // "a10.bmp" comes before "a2.bmp".
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    // Unreadable pictures are left out, so an index in the result may differ from the file's place
    // in the folder.
    for (const fs::path& f : files)
        if (const Sprite* s = LoadSpriteFile(*resources, f)) sprites.push_back(s);
    return sprites;
}

const Sprite* Resources::Load(const std::string& path) {
    fs::path file;
    ResourceCache* resources = AssetFile(path, "picture", ".bmp", file);
    return resources ? LoadSpriteFile(*resources, file) : nullptr;
}

const AudioClip* Resources::LoadClip(const std::string& path) {
    fs::path file;
    ResourceCache* resources = AssetFile(path, "sound", ".wav", file);
    if (!resources) return nullptr;
    auto& cache = resources->clips;
    const std::string key = file.lexically_normal().string();
    // A hit may be a null kept from an earlier failure, handled the same way as for sprites.
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    float length = 0;
    std::unique_ptr<AudioClip> clip;
    if (ReadWavLength(file, length)) {
        clip = std::make_unique<AudioClip>();
        clip->path = key;
        clip->length = length;
    } else {
        Engine::Warn("Resources: cannot read sound '" + key + "'");
    }
    return cache.emplace(key, std::move(clip)).first->second.get();
}

}  // namespace engine
