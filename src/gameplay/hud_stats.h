#pragma once
// The HUD's numbers, read from the game and written only when they change: the score counts
// up to each new value (the game's own score is untouched), and the side panel shows the
// board's best score and the rows removed. Once the game has ended the final score shows at once.
#include "animation/number_incerement_animation.h"
#include "app/game_manager.h"
#include "engine/engine.h"
#include "engine/ref.h"
#include "engine/text_label.h"
#include "gameplay/game_controller.h"

class HudStats : public engine::Component {
    ENGINE_COMPONENT(HudStats)
public:
    engine::Ref<GameController> game;
    engine::Ref<NumberIncerementAnimation> scoreCounter;
    engine::Ref<engine::TextLabel> bestText;
    engine::Ref<engine::TextLabel> rowsText;

    void OnUpdate() override;
    ENGINE_REFS(game, scoreCounter, bestText, rowsText)

private:
    int mScore = -1;
    int mBest = -1;
    int mHighscore = -1;  // the stored best as last read
    GameManager::GameState mState = GameManager::GameState::Menu;
    int mRows = -1;
};
