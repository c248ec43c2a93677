/*
 * Synthesises two short clips and packs samples into a WAV byte stream. Each clip starts as a
 * zeroed mono buffer, gets its waveform without regard to level, and then passes through Finish,
 * which sets the peak and fades the ends. Samples stay doubles until EncodeWav rounds them to 16
 * bits, so both clips share one rate and one format.
 */
#include "gen_assets_sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gen_assets_draw.h"  // kPi and the byte writers

namespace gen_assets {

namespace {

constexpr int kRate = 44100;

std::vector<double> Silence(double seconds) {
    return std::vector<double>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0);
}

// Scales to `peak`, then fades both ends so playback starts and stops without a click.
void Finish(std::vector<double>& s, double peak, double fadeIn, double fadeOut) {
    double maxAbs = 0.0;
    for (double v : s) maxAbs = std::max(maxAbs, std::fabs(v));
    // An all-zero or empty buffer has no peak to scale by, and dividing by it would give NaN.
    if (maxAbs > 0.0)
        for (double& v : s) v *= peak / maxAbs;
    const auto in = static_cast<std::size_t>(fadeIn * kRate);
    const auto out = static_cast<std::size_t>(fadeOut * kRate);
    // Scaling comes first, so a peak inside a fade ends up below `peak`. A fade of 0.003 s covers
    // 132 samples, and the first is multiplied by 0.
    for (std::size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<double>(i) / in;
    for (std::size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / out;
}

}  // namespace

// Rising arpeggio of bell-like notes.
std::vector<double> RowCompleted() {
    std::vector<double> s = Silence(0.35);
    struct Note {
        double start, freq, decay;
    };
    constexpr std::array<Note, 4> kNotes{{
        {0.000, 987.77, 0.070},   // B5
        {0.050, 1244.51, 0.070},  // D#6
        {0.100, 1479.98, 0.080},  // F#6
        {0.150, 1975.53, 0.110},  // B6, left to ring
    }};
    for (const Note& n : kNotes) {
        const auto first = static_cast<std::size_t>(n.start * kRate);
        for (std::size_t i = first; i < s.size(); ++i) {
            const double t = static_cast<double>(i - first) / kRate;
            // A 4 ms linear attack keeps a note from clicking as it enters over those still
            // ringing.
            const double env = std::min(1.0, t / 0.004) * std::exp(-t / n.decay);
            const double w = 2.0 * kPi * n.freq * t;
            s[i] += env * (std::sin(w) + 0.30 * std::sin(2.0 * w) * std::exp(-t / 0.03) + 0.12 * std::sin(3.0 * w));
        }
    }
    // The last note still has about 16% of its envelope at the end of the buffer, so the fade-out
    // is what stops it cleanly.
    Finish(s, 0.70, 0.003, 0.030);
    return s;
}

// Low thump with a falling pitch, plus a short filtered tick on the attack.
std::vector<double> BlockPositioned() {
    std::vector<double> s = Silence(0.08);
    std::uint32_t seed = 0x1234567u;
    double phase = 0.0;
    double lowpass = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double freq = 75.0 + 150.0 * std::exp(-t / 0.012);
        // Phase is accumulated because the pitch slides from 225 Hz towards 75 Hz; sin(2 * pi *
        // freq * t) would bend the pitch wrongly.
        phase += 2.0 * kPi * freq / kRate;
        const double thump = std::sin(phase) * std::exp(-t / 0.028);
        seed = seed * 1664525u + 1013904223u;  // fixed LCG: same clip on every build
        // The top 24 bits map to -1 up to just below 1.
        const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        lowpass += 0.25 * (noise - lowpass);
        const double tick = lowpass * std::exp(-t / 0.004);
        s[i] = thump + 0.6 * tick;
    }
    Finish(s, 0.55, 0.0015, 0.015);
    return s;
}

std::vector<std::uint8_t> EncodeWav(const std::vector<double>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    tag("RIFF");
    // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36.
    PutU32(out, 36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, kRate);
    PutU32(out, kRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    tag("data");
    PutU32(out, dataBytes);
    for (double v : samples) {
        // Clamping keeps samples beyond full scale from wrapping to the opposite sign; 0.70
        // becomes 22937.
        const long q = std::clamp(std::lround(v * 32767.0), -32768L, 32767L);
        PutU16(out, static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(q))));
    }
    return out;
}

}  // namespace gen_assets
