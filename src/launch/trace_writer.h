#pragma once
// Writes the game's events as JSON lines, one object per event, for outside tools.
// Those tools read the events and their fields: add new ones, never change old ones.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <optional>
#include <string_view>
#include <utility>

#include "app/app_trace.h"
#include "engine/engine.h"
#include "gameplay/game_trace.h"
#include "privacy/privacy_consent.h"

namespace launch {

class TraceWriter final : public GameTraceSink, public AppTraceSink, public PrivacyTraceSink {
public:
    TraceWriter(std::FILE* out, const engine::Engine& e, std::uint64_t seed) : mOut(out), mEngine(e), mSeed(seed) {}
    void OnGameStart(int rows, int cols, float speed) override;
    void OnSpawn(int type, int nextType, int draw, int bagCount) override;
    void OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                const std::vector<std::string>& board) override;
    void OnGameOver(int score, int highscore, bool isNew) override;

    // The app around the game.
    void OnScene(int index, std::string_view name) override;
    void OnDialog(std::string_view op, std::string_view dialogName) override;
    void OnToast(std::string_view text) override;
    void OnScreen(std::string_view name);
    void OnAnalytics(std::string_view service, std::string_view event,
                     const std::vector<std::pair<std::string_view, std::string_view>>& parameters);
    void OnUrl(std::string_view url);
    void OnHttp(std::string_view url, bool connected);
    void OnQuit();
    // What the ad network was asked or told; npa only for loads.
    void OnAd(std::string_view placement, std::string_view op, std::optional<bool> npa);
    // A privacy answer as stored.
    void OnPrivacyStored(std::string_view key, std::string_view value) override;

private:
    unsigned long long Frame() const { return static_cast<unsigned long long>(mEngine.time().frameCount); }
    std::FILE* mOut;
    const engine::Engine& mEngine;
    std::uint64_t mSeed;
};

}  // namespace launch
