#pragma once
#include "dialogs/dialog_window.h"
#include "engine/text_label.h"

class GameOverDialog : public DialogWindow {
    ENGINE_COMPONENT(GameOverDialog)
public:
    // The best-score line when the game beat the best.
    static constexpr const char* NEW_HIGHSCORE_TEXT = "New highscore!";

    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::TextLabel> highscoreText;
    // Set with the lines when the game ends: the score beat the best.
    bool newHighscore = false;

    // Plays the same board again.
    void Restart();
    // Leaves the finished game for the menu.
    void BackToMenu();

    ENGINE_REFS(scoreText, highscoreText)
};
