/*
 * Works out a WAV clip's length from its header and asks the page to play clips. ClipLength walks
 * the file's chunks once for each path and caches the result, a 0 for failure included. PlayOnce
 * needs no earlier call of ClipLength.
 */
#include "backends/web/web_audio.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "backends/web/web_js.h"

namespace backends::web {
namespace {

// WAV numbers are little-endian; building them byte by byte works on any host. Each byte is
// widened before its shift, so the top one cannot overflow a signed int.
std::uint32_t U32(const unsigned char* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

float WavSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[12];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h) || std::string_view(reinterpret_cast<char*>(h), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<char*>(h + 8), 4) != "WAVE")
        return 0;
    std::uint32_t byteRate = 0;
    // The limit ends the walk through a malformed file with very many chunks.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char c[8];
        if (!in.read(reinterpret_cast<char*>(c), sizeof c)) return 0;
        const std::string_view id(reinterpret_cast<char*>(c), 4);
        const std::uint32_t size = U32(c + 4);
        if (id == "fmt ") {
            unsigned char f[16];
            if (size < sizeof f || !in.read(reinterpret_cast<char*>(f), sizeof f)) return 0;
            byteRate = U32(f + 8);
            // Chunks are padded to an even length. A size of 17 leaves 1 byte unread plus 1 of
            // padding, so 2 are skipped.
            in.seekg(static_cast<std::streamoff>(size - sizeof f + (size & 1)), std::ios::cur);
        } else if (id == "data") {
            // 176400 bytes at 88200 bytes a second give 2 seconds. Data that comes before the
            // format chunk has no rate yet and gives 0.
            return byteRate ? static_cast<float>(static_cast<double>(size) / byteRate) : 0;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace

float WebAudio::ClipLength(const std::string& clipPath) {
    if (auto it = mLengths.find(clipPath); it != mLengths.end()) return it->second;
    const float seconds = WavSeconds(clipPath);
    mLengths.emplace(clipPath, seconds);
    return seconds;
}

void WebAudio::PlayOnce(const std::string& clipPath, float volume) {
    // Written this way round, the test turns away NaN as well as zero and negative volumes.
    if (!(volume > 0)) return;
    bf_play_sound(clipPath.c_str(), std::min(volume, 1.0f));
}

}  // namespace backends::web
