#pragma once
// Reads for the browser tests and the page's benchmark (only with --debug): frame counts,
// the game's last landed board, where a button is. It changes nothing in the game.
#include <string>
#include <vector>

#include "gameplay/game_trace.h"

namespace engine {
class Engine;
}

namespace backends::web {
struct WebLoopReport;
class WebDisplay;
}  // namespace backends::web

namespace launch {

class DebugProbe final : public GameTraceSink {
public:
    DebugProbe() : mInstalled(this) {}

    void OnGameStart(int rows, int cols, float speed) override;
    void OnSpawn(int type, int nextType, int draw, int bagCount) override;
    void OnLand(int type, int col, int row, int removed, int score, float speed, int totalRows,
                const std::vector<std::string>& board) override;
    void OnGameOver(int score, int highscore, bool isNew) override;

    // JSON: frames, presented, frame times, touches held, games, spawns, lands, the best score
    // of the board played and the last landed board.
    const char* State(const backends::web::WebLoopReport& report, const engine::Engine& e);
    // JSON {x, y} of the centre of the active, pressable button at the object path, in CSS
    // pixels from the page's top left; null when there is none.
    const char* Button(engine::Engine& e, const std::string& path, const backends::web::WebDisplay& display);
    // The same for a point of the screen (pixels, origin bottom left): the ad overlay's buttons.
    const char* Point(float x, float y, const backends::web::WebDisplay& display);

private:
    ScopedGameTrace mInstalled;
    int mGames = 0, mSpawns = 0, mLands = 0;
    std::vector<std::string> mBoard;
    std::string mOut;
};

}  // namespace launch
