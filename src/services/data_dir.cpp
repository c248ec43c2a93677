/*
 * Chooses the folder for the game's files and names the settings file in it, without touching the
 * disk. Variables are read through the lookup passed in, so a caller can replace the process
 * environment.
 */
#include "services/data_dir.h"

#include <cstdlib>

namespace services {

namespace {

// Treats a variable that is set but empty as unset, so the search moves on to the next choice.
std::optional<std::string> NonEmpty(std::optional<std::string> value) {
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> GetEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    // Copied, since a later change to the environment may invalidate getenv's pointer.
    return std::string(value);
}

std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDataDir,
                                     const EnvLookup& env) {
    if (cliDataDir && !cliDataDir->empty()) return std::filesystem::path(*cliDataDir);
    if (auto dir = NonEmpty(env("BLOCKFALL_DATA_DIR"))) return std::filesystem::path(*dir);
    // The XDG base directory rules say a relative value must be ignored.
    if (auto xdg = NonEmpty(env("XDG_CONFIG_HOME"));
        xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "blockfall";
    }
    if (auto home = NonEmpty(env("HOME"))) {
        return std::filesystem::path(*home) / ".config" / "blockfall";
    }
    return std::filesystem::path(".") / "blockfall-data";
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& dataDir) {
    return dataDir / "settings.json";
}

}  // namespace services
