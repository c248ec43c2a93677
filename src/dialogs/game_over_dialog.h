#pragma once
#include "dialogs/dialog_window.h"
#include "engine/text_label.h"

class GameOverDialog : public DialogWindow {
    ENGINE_COMPONENT(GameOverDialog)
public:
    engine::Ref<engine::TextLabel> scoreText;
    engine::Ref<engine::TextLabel> highscoreText;

    // Plays the same board again.
    void Restart();
    // Leaves the finished game for the menu.
    void BackToMenu();

    ENGINE_REFS(scoreText, highscoreText)
};
