#pragma once
// The HUD's numbers, read from the game and written only when they change: the score counts
// up to each new value (the game's own score is untouched), and the side panel or the bands
// round the board show the board's best score and the rows removed. The count never trails the
// game for long: once the game has ended, or when it has been behind for kMaxLag, the true
// score shows at once.
#include "animation/number_incerement_animation.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/text_label.h"
#include "gameplay/game_controller.h"

class HudStats : public engine::Component {
    ENGINE_COMPONENT(HudStats)
public:
    // Real seconds the shown score may trail the game's (a count takes a third of a second).
    static constexpr float kMaxLag = 0.5f;
    static constexpr const char* kBestCaption = "Best ";
    static constexpr const char* kRowsCaption = "Rows ";

    engine::Ref<GameController> game;
    engine::Ref<NumberIncerementAnimation> scoreCounter;
    // The side panel's values, digits alone beside their captions.
    engine::Ref<engine::TextLabel> bestText;
    engine::Ref<engine::TextLabel> rowsText;
    // The band's lines, caption and value in one ("Best 1200").
    engine::Ref<engine::TextLabel> bestLine;
    engine::Ref<engine::TextLabel> rowsLine;

    void OnUpdate() override;
    ENGINE_REFS(game, scoreCounter, bestText, rowsText, bestLine, rowsLine)

private:
    int mScore = -1;
    int mBest = -1;
    int mHighscore = -1;  // the stored best as last read
    GameManager::GameState mState = GameManager::GameState::Menu;
    int mRows = -1;
    float mBehind = 0;  // real seconds the shown score has trailed the game's
};
