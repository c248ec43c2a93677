#pragma once
// The wiring every run shares: the settings and clock of a run, and the game set up in an
// engine (scenes, the manager, the board it plays).
#include <optional>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "engine/engine.h"
#include "services/json_settings_store.h"
#include "services/local_ad_network.h"
#include "services/memory_settings_store.h"
#include "services/system_clock.h"

class GameManager;

namespace launch {

// The real services of a run. The settings are the file in the data folder, or memory
// only when the run keeps away from the player's file (a replay without --data-dir).
class RunServices {
public:
    enum class Settings { File,
                          MemoryUnlessFolderNamed };
    RunServices(Settings settings, const std::optional<std::string>& dataDir);
    RunServices(const RunServices&) = delete;
    RunServices& operator=(const RunServices&) = delete;

    platform::ISettingsStore& settings() { return mFile ? static_cast<platform::ISettingsStore&>(*mFile) : mMemory; }
    // The set to install for the run; the back end's text and audio are added once it is open.
    AppServices services();

private:
    services::SystemClock mClock;
    services::MemorySettingsStore mMemory;
    std::optional<services::JsonSettingsStore> mFile;
};

// What the house ads need to know of the game as it is played now: Instant drop and the board.
services::PlayerSetup CurrentPlayerSetup();

// Checks every override, then writes them into the store; false (and nothing written) on a bad one.
bool ApplySettings(const std::vector<std::string>& assignments, platform::ISettingsStore& store, std::string& error);

// Registers the game scenes, makes the manager and tells it the board it plays (the game
// keeps the best score of that board). The stored board type when none is given, the first
// board for one out of range. Returns the board type to start.
int SetUpGame(engine::Engine& e, std::optional<int> boardType);

// After SetUpGame: a toast tells the player when the settings file could not be read at start.
void TellAboutTheSettingsFile(const AppServices& services);

}  // namespace launch
