// The sound clips of gen_assets and their WAV encoder (16-bit mono PCM).
#pragma once

#include <cstdint>
#include <vector>

namespace gen_assets {

// Samples in [-1, 1] at the clips' rate.
std::vector<double> RowCompleted();
std::vector<double> BlockPositioned();

std::vector<std::uint8_t> EncodeWav(const std::vector<double>& samples);

}  // namespace gen_assets
