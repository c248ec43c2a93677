#pragma once
// The services a test plays with: settings in memory and a fake clock, installed while the
// object lives (make it a member of the fixture) and taken away after, so nothing leaks
// into the next test.
#include "app/app_services.h"
#include "fakes/fake_clock.h"
#include "fakes/memory_settings_store.h"

namespace support {

struct TestServices {
    fakes::MemorySettingsStore store;
    fakes::FakeClock clock;
    ScopedAppServices installed{AppServices{.settings = &store, .clock = &clock}};
};

}  // namespace support
