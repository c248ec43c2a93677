#include "gameplay/hud_stats.h"

#include <algorithm>
#include <string>

#include "app/game_manager.h"

void HudStats::OnUpdate() {
    const GameController* g = game.get();
    if (!g) return;
    const GameManager* gm = GameManager::instance();
    const int score = g->score();
    if (NumberIncerementAnimation* counter = scoreCounter.get()) {
        if (mScore < 0) {
            counter->SetNumber(score);
        } else if (score != mScore) {
            counter->UpdateNumber(score);
        }
        // Real time: a paused game (time scale 0) must not hold an old score either.
        mBehind = counter->currentValue() == score ? 0.0f : mBehind + engine::Time::unscaledDeltaTime();
        // Under the game-over dialog the count has no time to finish, and clears that come faster
        // than it counts would keep it behind: show where it ends.
        if (counter->currentValue() != score && (g->isOver() || mBehind > kMaxLag)) {
            counter->SetNumber(score);
            mBehind = 0;
        }
    }
    // The stored best is a settings read; in a game it changes only as the game ends, so it is
    // read again only when the score or the state moved, not every frame.
    const GameManager::GameState state = gm ? gm->gameState : GameManager::GameState::Menu;
    if (score != mScore || state != mState || mHighscore < 0) mHighscore = gm ? gm->highscore() : 0;
    mState = state;
    mScore = score;
    // A best beaten during the game shows as it grows.
    const int best = std::max(mHighscore, score);
    if (best != mBest) {
        mBest = best;
        if (engine::TextLabel* t = bestText.get()) t->text = std::to_string(best);
        if (engine::TextLabel* t = bestLine.get()) t->text = kBestCaption + std::to_string(best);
    }
    const int rows = g->removedRowsCount();
    if (rows != mRows) {
        mRows = rows;
        if (engine::TextLabel* t = rowsText.get()) t->text = std::to_string(rows);
        if (engine::TextLabel* t = rowsLine.get()) t->text = kRowsCaption + std::to_string(rows);
    }
}
