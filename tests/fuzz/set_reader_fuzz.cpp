// --set KEY=VALUE: an accepted override stores a value of the key's own type, a refused one nothing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/settings_keys.h"
#include "launch/settings_overrides.h"
#include "services/memory_settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string assignment(reinterpret_cast<const char*>(data), size);
    services::MemorySettingsStore store;
    std::string error;
    const bool ok = launch::ApplySetting(assignment, store, error);
    // Without an '=' find returns npos and the whole input is taken as the key; "a=b=c" gives "a".
    const std::string key = assignment.substr(0, assignment.find('='));
    if (!ok) {
        if (error.empty() || store.HasKey(key)) std::abort();
        return 0;
    }
    const auto type = settings_keys::TypeOf(key);
    if (!type || !store.HasKey(key)) std::abort();
    switch (*type) {
        case platform::SettingType::Int:
            // Asking twice with different fallbacks tells a stored -7 from a value that is not
            // there: a stored -7 comes back both times, a missing one gives -7 and then -8.
            if (store.GetInt(key, -7) == -7 && store.GetInt(key, -8) == -8) std::abort();
            if (settings_keys::IsBool(key) && store.GetInt(key, 0) != 0 && store.GetInt(key, 0) != 1) std::abort();
            break;
        case platform::SettingType::Float:
            // With NaN as the fallback, one test catches both a missing float and a stored
            // infinity or NaN.
            if (!std::isfinite(store.GetFloat(key, NAN))) std::abort();
            break;
        case platform::SettingType::String:
            if (!store.GetString(key, std::nullopt)) std::abort();
            break;
    }
    return 0;
}
