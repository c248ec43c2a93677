/*
 * Reports the running game as JSON text. The On... methods keep counts and the latest board, which
 * State writes out with the loop's timings; Button looks up an object by its path of names and
 * gives the point on the page where it can be pressed. Both build their answer in mOut, so a
 * returned pointer holds only until the next call of either.
 */
#include "backends/web/debug_probe.h"

#include <cstdio>

#include "app/game_manager.h"
#include "backends/web/web_display.h"
#include "backends/web/web_loop.h"
#include "engine/button.h"
#include "engine/engine.h"
#include "engine/object.h"
#include "engine/rect_transform.h"

namespace backends::web {
namespace {

// The object at a path of names: the first anywhere in the scene, each later one a child of
// the one before; active ones first (as a headless run's "press" finds them).
engine::Object* FindPath(const std::vector<engine::Object*>& objects, const std::vector<std::string>& path, std::size_t at) {
    // The first inactive match, returned only if no active one turns up. With two objects "Menu",
    // the first hidden, "Menu/Play" finds the Play under the second.
    engine::Object* inactive = nullptr;
    for (engine::Object* o : objects) {
        if (o->destroyed()) continue;
        if (o->name() == path[at]) {
            // If the rest of the path does not fit below this object, found is null and the search
            // goes on.
            engine::Object* found = at + 1 == path.size() ? o : FindPath(o->children(), path, at + 1);
            if (found && found->activeInHierarchy()) return found;
            if (found && !inactive) inactive = found;
        }
        if (at == 0)
            if (engine::Object* deeper = FindPath(o->children(), path, 0)) {
                if (deeper->activeInHierarchy()) return deeper;
                if (!inactive) inactive = deeper;
            }
    }
    return inactive;
}

}  // namespace

void DebugProbe::OnGameStart(int, int, float) { ++mGames; }
void DebugProbe::OnSpawn(int, int, int, int) { ++mSpawns; }
// Replaces the board at each landing, so after a game ends State still shows the last one.
void DebugProbe::OnLand(int, int, int, int, int, float, int, const std::vector<std::string>& board) {
    ++mLands;
    mBoard = board;
}
void DebugProbe::OnGameOver(int, int, bool) {}

const char* DebugProbe::State(const WebLoopReport& report, const engine::Engine& e) {
    char head[320];
    // snprintf cuts the text at the buffer's size. The board's rows vary in length and are
    // appended to the string instead. A highscore of -1 means there is no GameManager.
    std::snprintf(head, sizeof head,
                  "{\"frames\":%llu,\"presented\":%llu,\"lastFrameMs\":%.4f,\"maxFrameMs\":%.4f,\"totalFrameMs\":%.4f,\"touches\":%d,\"games\":%d,"
                  "\"spawns\":%d,\"lands\":%d,\"highscore\":%d,\"board\":[",
                  static_cast<unsigned long long>(report.frames), static_cast<unsigned long long>(report.presented),
                  report.lastFrameMs, report.maxFrameMs, report.totalFrameMs, e.input().touchCount(), mGames, mSpawns, mLands,
                  GameManager::instance() ? GameManager::instance()->highscore() : -1);
    mOut = head;
    // Rows "x." and ".x" become "x.",".x"; before the first landing the array is empty.
    for (std::size_t i = 0; i < mBoard.size(); ++i) mOut += (i ? ",\"" : "\"") + mBoard[i] + "\"";
    mOut += "]}";
    return mOut.c_str();
}

// Answers the text null unless the object is active and has an interactable button and a
// RectTransform.
const char* DebugProbe::Button(engine::Engine& e, const std::string& pathText, const WebDisplay& display) {
    mOut = "null";
    std::vector<std::string> path;
    for (std::size_t from = 0; from <= pathText.size();) {
        // Without a further slash this is the text's end, and from then passes the size and ends
        // the loop. Empty names are dropped: "/Menu//Play" gives Menu and Play.
        const std::size_t slash = std::min(pathText.find('/', from), pathText.size());
        if (slash > from) path.push_back(pathText.substr(from, slash - from));
        from = slash + 1;
    }
    if (path.empty()) return mOut.c_str();
    engine::Object* o = FindPath(e.roots(), path, 0);
    // FindPath may fall back to an inactive object, hence the second test.
    if (!o || !o->activeInHierarchy()) return mOut.c_str();
    const auto* button = o->GetComponent<engine::Button>();
    const auto* rt = o->GetComponent<engine::RectTransform>();
    if (!button || !rt || !button->IsInteractable()) return mOut.c_str();
    // The centre goes from screen pixels with y upwards to CSS pixels with y downwards. A rect at
    // 100, 200 of 50 by 40 on a screen 1000 high, at ratio 2, gives x = 125 / 2 = 62.5 and y =
    // (1000 - 220) / 2 = 390.
    const engine::Rect r = rt->ScreenRect();
    const float ratio = display.devicePixelRatio();
    const float x = (r.x + r.width * 0.5f) / ratio;
    const float y = (static_cast<float>(display.Metrics().height) - (r.y + r.height * 0.5f)) / ratio;
    char text[64];
    std::snprintf(text, sizeof text, "{\"x\":%.2f,\"y\":%.2f}", static_cast<double>(x), static_cast<double>(y));
    mOut = text;
    return mOut.c_str();
}

}  // namespace backends::web
