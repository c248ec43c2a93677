#pragma once
// The --set KEY=VALUE overrides: checked against the table of persisted keys, then written
// with the key's own type.
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace launch {

// Checks one override and writes it into the store; false with a message on a bad one.
bool ApplySetting(const std::string& assignment, platform::ISettingsStore& store, std::string& error);
// Checks every override without writing anywhere, so a bad one changes nothing.
bool CheckSettings(const std::vector<std::string>& assignments, std::string& error);

}  // namespace launch
