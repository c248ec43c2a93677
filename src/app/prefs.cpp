/*
 * Passes typed values to the settings store of the installed services, looked up on each call so
 * that a newly installed set is used at once. Integers, floats and strings have store calls of
 * their own, while booleans travel as integers. SaveToDisk asks the store to write and hands the
 * result to GameManager.
 */
#include "app/prefs.h"

#include "app/app_services.h"
#include "app/game_manager.h"

platform::ISettingsStore* Prefs::store() { return AppServices::current().settings; }

void Prefs::Save(const std::string& key, int value) {
    if (platform::ISettingsStore* s = store()) s->SetInt(key, value);
}

void Prefs::Save(const std::string& key, float value) {
    if (platform::ISettingsStore* s = store()) s->SetFloat(key, value);
}

void Prefs::Save(const std::string& key, const std::string& value) {
    if (platform::ISettingsStore* s = store()) s->SetString(key, value);
}

void Prefs::Save(const std::string& key, const char* value) {
    // Null is stored as an empty string, since a std::string must not be built from a null
    // pointer.
    if (platform::ISettingsStore* s = store()) s->SetString(key, value ? std::string(value) : std::string());
}

void Prefs::Save(const std::string& key, bool value) { Save(key, value ? 1 : 0); }

int Prefs::Load(const std::string& key, int defaultValue) {
    platform::ISettingsStore* s = store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

float Prefs::Load(const std::string& key, float defaultValue) {
    platform::ISettingsStore* s = store();
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

std::optional<std::string> Prefs::Load(const std::string& key,
                                       std::optional<std::string> defaultValue) {
    platform::ISettingsStore* s = store();
    return s ? s->GetString(key, std::move(defaultValue)) : defaultValue;
}

std::string Prefs::Load(const std::string& key, const char* defaultValue) {
    std::string fallback = defaultValue ? defaultValue : "";
    return Load(key, std::optional<std::string>(fallback)).value_or(fallback);
}

bool Prefs::Load(const std::string& key, bool defaultValue) {
    // A missing key gives back the default as 1 or 0; a stored 2 reads as false even when the
    // default is true.
    return Load(key, defaultValue ? 1 : 0) == 1;
}

void Prefs::SaveToDisk() {
    platform::ISettingsStore* s = store();
    if (!s) return;
    // A failed write keeps every value in the store: the next save moment writes them all.
    const bool ok = s->Save();
    if (GameManager* manager = GameManager::instance()) manager->SettingsSaved(ok);
}
