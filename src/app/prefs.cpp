#include "app/prefs.h"

namespace {
platform::ISettingsStore* sStore = nullptr;
const platform::IClock* sClock = nullptr;
}  // namespace

void Prefs::SetStore(platform::ISettingsStore* store) { sStore = store; }

platform::ISettingsStore* Prefs::store() { return sStore; }

void Prefs::SetClock(const platform::IClock* clock) { sClock = clock; }

const platform::IClock* Prefs::clock() { return sClock; }

void Prefs::Save(const std::string& key, int value) {
    if (sStore) sStore->SetInt(key, value);
}

void Prefs::Save(const std::string& key, float value) {
    if (sStore) sStore->SetFloat(key, value);
}

void Prefs::Save(const std::string& key, const std::string& value) {
    if (sStore) sStore->SetString(key, value);
}

void Prefs::Save(const std::string& key, const char* value) {
    if (sStore) sStore->SetString(key, value ? std::string(value) : std::string());
}

void Prefs::Save(const std::string& key, bool value) { Save(key, value ? 1 : 0); }

int Prefs::Load(const std::string& key, int defaultValue) {
    return sStore ? sStore->GetInt(key, defaultValue) : defaultValue;
}

float Prefs::Load(const std::string& key, float defaultValue) {
    return sStore ? sStore->GetFloat(key, defaultValue) : defaultValue;
}

std::optional<std::string> Prefs::Load(const std::string& key,
                                       std::optional<std::string> defaultValue) {
    return sStore ? sStore->GetString(key, std::move(defaultValue)) : defaultValue;
}

std::string Prefs::Load(const std::string& key, const char* defaultValue) {
    std::string fallback = defaultValue ? defaultValue : "";
    return Load(key, std::optional<std::string>(fallback)).value_or(fallback);
}

bool Prefs::Load(const std::string& key, bool defaultValue) {
    return Load(key, defaultValue ? 1 : 0) == 1;
}

void Prefs::SaveToDisk() {
    if (sStore) sStore->Save();
}
