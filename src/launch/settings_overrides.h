#pragma once
// The --set KEY=VALUE overrides: checked against the table of persisted keys, then written
// with the key's own type.
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace launch {

// Which keys and values an override may give. A headless run keeps its settings apart and
// takes any stored key with any value the game can use (a speed of 3, a best score for a
// test); the desktop writes the player's own file, so it takes only the seven options and
// the block set, with the values their screens themselves would have stored.
enum class SetRange { Game,
                      OptionsScreen };

// Checks one override and writes it into the store; false with a message on a bad one.
bool ApplySetting(const std::string& assignment, platform::ISettingsStore& store, std::string& error,
                  SetRange range = SetRange::Game);
// Checks every override without writing anywhere, so a bad one changes nothing.
bool CheckSettings(const std::vector<std::string>& assignments, std::string& error, SetRange range = SetRange::Game);

}  // namespace launch
