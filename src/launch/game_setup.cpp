#include "launch/game_setup.h"

#include "app/game_manager.h"
#include "app/settings_keys.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "dialogs/toast_manager.h"
#include "launch/settings_overrides.h"
#include "services/data_dir.h"

namespace launch {

RunServices::RunServices(Settings settings, const std::optional<std::string>& dataDir) {
    if (settings == Settings::File || dataDir)
        mFile.emplace(services::SettingsFilePath(services::ResolveDataDir(dataDir)), &mClock, settings_keys::TypeOf);
}

AppServices RunServices::services() {
    AppServices s;
    s.settings = &settings();
    s.clock = &mClock;
    return s;
}

bool ApplySettings(const std::vector<std::string>& assignments, platform::ISettingsStore& store, std::string& error) {
    if (!CheckSettings(assignments, error)) return false;
    for (const std::string& s : assignments) ApplySetting(s, store, error);
    return true;
}

int SetUpGame(engine::Engine& e, std::optional<int> boardType) {
    content::RegisterGameScenes(e);
    content::EnsureManager(e);
    GameManager* gm = GameManager::instance();
    int type = boardType.value_or(gm ? gm->boardType : 0);
    if (!board_geometry::IsBoardType(type)) type = 0;  // a hand-edited file
    // A board asked for on the command line is played, not stored.
    if (gm && boardType) gm->PlayBoardTypeUnstored(type);
    return type;
}

void TellAboutTheSettingsFile(const AppServices& services) {
    const auto* file = dynamic_cast<const services::JsonSettingsStore*>(services.settings);
    if (!file || !file->keptAside()) return;
    if (ToastManager* toast = GameManager::toast.get()) toast->Show(GameManager::SETTINGS_KEPT_ASIDE_TEXT, ToastManager::DURATION_SHORT);
}

}  // namespace launch
