#pragma once
// Writes the game's events as JSON lines, one object per event, for outside tools.
// Those tools read the events and their fields: add new ones, never change old ones.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "gameplay/game_trace.h"

namespace launch {

class TraceWriter final : public GameTraceSink {
public:
    TraceWriter(std::FILE* out, const engine::Engine& e, std::uint64_t seed) : mOut(out), mEngine(e), mSeed(seed) {}
    void OnGameStart(int rows, int cols, float speed) override;
    void OnSpawn(int type, int nextType, int draw, int bagCount) override;
    void OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                const std::vector<std::string>& board) override;
    void OnGameOver(int score, int highscore, bool isNew) override;

private:
    unsigned long long Frame() const { return static_cast<unsigned long long>(mEngine.time().frameCount); }
    std::FILE* mOut;
    const engine::Engine& mEngine;
    std::uint64_t mSeed;
};

}  // namespace launch
