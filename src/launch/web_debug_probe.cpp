/*
 * Counts game events as they arrive and answers the page's queries with small JSON texts. The
 * trace callbacks only add to counters and keep the last landed board; State joins these with the
 * loop's report, while Button finds a button's centre and hands it to Point for conversion. The
 * answers are built in mOut, so a returned pointer holds only until the next query.
 */
#include "launch/web_debug_probe.h"

#include <cstdio>

#include "app/game_manager.h"
#include "backends/web/web_display.h"
#include "backends/web/web_loop.h"
#include "engine/engine.h"
#include "engine/object_path.h"

namespace launch {

void DebugProbe::OnGameStart(int, int, float) { ++mGames; }
void DebugProbe::OnSpawn(int, int, int, int) { ++mSpawns; }
void DebugProbe::OnLand(int, int, int, int, int, float, int, const std::vector<std::string>& board) {
    ++mLands;
    mBoard = board;
}
void DebugProbe::OnGameOver(int, int, bool) {}

const char* DebugProbe::State(const backends::web::WebLoopReport& report, const engine::Engine& e) {
    char head[512];
    // A highscore of -1 means that there is no game manager at this moment.
    std::snprintf(head, sizeof head,
                  "{\"frames\":%llu,\"presented\":%llu,\"pixelsDrawn\":%llu,\"lastFrameMs\":%.4f,\"maxFrameMs\":%.4f,\"totalFrameMs\":%.4f,\"touches\":%d,\"games\":%d,"
                  "\"spawns\":%d,\"lands\":%d,\"highscore\":%d,\"board\":[",
                  static_cast<unsigned long long>(report.frames), static_cast<unsigned long long>(report.presented),
                  static_cast<unsigned long long>(report.pixelsDrawn),
                  report.lastFrameMs, report.maxFrameMs, report.totalFrameMs, e.input().touchCount(), mGames, mSpawns, mLands,
                  GameManager::instance() ? GameManager::instance()->highscore() : -1);
    mOut = head;
    for (std::size_t i = 0; i < mBoard.size(); ++i) mOut += (i ? ",\"" : "\"") + mBoard[i] + "\"";
    mOut += "]}";
    return mOut.c_str();
}

const char* DebugProbe::Button(engine::Engine& e, const std::string& pathText, const backends::web::WebDisplay& display) {
    // The answer for a miss; Point overwrites it when a button is found.
    mOut = "null";
    engine::Vec2 centre;
    if (!engine::PressableButtonCentre(e, pathText, centre)) return mOut.c_str();
    return Point(centre.x, centre.y, display);
}

const char* DebugProbe::Point(float px, float py, const backends::web::WebDisplay& display) {
    // Divides by the pixel ratio and flips y: at ratio 2 and height 1600, the point (400, 1000)
    // becomes x 200, y 300.
    const float ratio = display.devicePixelRatio();
    const float x = px / ratio;
    const float y = (static_cast<float>(display.Metrics().height) - py) / ratio;
    char text[64];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}", static_cast<double>(x), static_cast<double>(y));
    mOut = text;
    return mOut.c_str();
}

}  // namespace launch
