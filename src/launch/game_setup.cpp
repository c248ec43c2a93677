#include "launch/game_setup.h"

#include "app/game_manager.h"
#include "app/settings_keys.h"
#include "content/board_sizes.h"
#include "content/game_scene.h"
#include "content/manager.h"
#include "content/menu_scene.h"
#include "content/setting_labels.h"
#include "dialogs/toast_manager.h"
#include "gameplay/board_geometry.h"
#include "launch/settings_overrides.h"
#include "services/data_dir.h"

namespace launch {

services::PlayerSetup CurrentPlayerSetup() {
    services::PlayerSetup setup;
    if (const GameManager* gm = GameManager::instance()) {
        setup.instantDrop = gm->immediateBlockFall;
        if (board_geometry::IsBoardType(gm->boardType)) {
            setup.columns = board_geometry::kBoardSizes[gm->boardType].cols;
            setup.rows = board_geometry::kBoardSizes[gm->boardType].rows;
        }
    }
    return setup;
}

namespace {

// A number the game cannot use (a speed of 1e11, a board type of 12) is reset by the store
// like a value of the wrong type: the file is kept aside and the key reads as its default.
bool UsableSetting(const std::string& key, const services::SettingValue& value) {
    const settings_keys::KeyInfo* info = settings_keys::Find(key);
    if (!info || !info->hasRange()) return true;
    if (const int* i = std::get_if<int>(&value)) return info->InRange(*i);
    if (const float* f = std::get_if<float>(&value)) return info->InRange(*f);
    return true;
}

}  // namespace

RunServices::RunServices(Settings settings, const std::optional<std::string>& dataDir) {
    if (settings == Settings::File || dataDir)
        mFile.emplace(services::SettingsFilePath(services::ResolveDataDir(dataDir)), &mClock, settings_keys::TypeOf,
                      UsableSetting);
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
    content::RegisterMenuScene(e);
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
    ToastManager* toast = GameManager::toast.get();
    if (!file || !toast) return;
    if (file->keptAside()) {
        toast->Show(GameManager::SETTINGS_KEPT_ASIDE_TEXT, ToastManager::DURATION_SHORT);
    } else if (!file->resetKeys().empty()) {
        // A file that parsed but held values the game cannot use: say which, the rest was kept.
        toast->Show(content::setting_labels::ResetText(file->resetKeys()), ToastManager::DURATION_SHORT);
    }
}

}  // namespace launch
