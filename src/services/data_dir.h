#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace services {

// Reads one environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The process environment.
std::optional<std::string> GetEnv(const std::string& name);

// Where the game keeps its files, first match wins:
//   --data-dir value (if given and non-empty)
//   $BLOCKFALL_DATA_DIR (if non-empty)
//   $XDG_CONFIG_HOME/blockfall (if non-empty and absolute)
//   $HOME/.config/blockfall (if non-empty)
//   ./blockfall-data
std::filesystem::path ResolveDataDir(const std::optional<std::string>& cliDataDir,
                                     const EnvLookup& env = GetEnv);

std::filesystem::path SettingsFilePath(const std::filesystem::path& dataDir);

}  // namespace services
