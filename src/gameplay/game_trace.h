#pragma once
// What a replay records of a game; the controller reports to it when one is attached.
#include <string>
#include <vector>

class GameTraceSink {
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
