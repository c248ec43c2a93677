#pragma once
// What a replay records of a game. The launcher installs an observer for the length of a
// run; the controller reports to the installed one, if any.
#include <string>
#include <vector>

#include "engine/installed_observer.h"

class GameTraceSink : public engine::InstalledObserver<GameTraceSink> {
public:
    virtual ~GameTraceSink() = default;
    virtual void OnGameStart(int rows, int cols, float speed) = 0;
    // bagCount is the bag's size before the drawn entry was taken out.
    virtual void OnSpawn(int type, int nextType, int draw, int bagCount) = 0;
    // board holds the rows from the top, '#' for an occupied cell.
    virtual void OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                        const std::vector<std::string>& board) = 0;
    virtual void OnGameOver(int score, int highscore, bool isNew) = 0;
};

// Installs an observer until the end of the scope, then puts back the one before.
using ScopedGameTrace = engine::ScopedObserver<GameTraceSink>;
