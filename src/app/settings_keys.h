#pragma once
// Every persisted key the game knows, with the type it is stored as.
#include <optional>
#include <string>

#include "platform/settings_store.h"

namespace settings_keys {

// The stored type of a known key; nullopt for any other key.
std::optional<platform::SettingType> TypeOf(const std::string& key);
// Keys holding a bool (the int 1 or 0).
bool IsBool(const std::string& key);

}  // namespace settings_keys
