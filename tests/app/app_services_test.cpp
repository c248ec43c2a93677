/*
 * Nests two service scopes and writes the same key through Prefs in each, showing that calls go to
 * the innermost set and that leaving a scope brings the previous one back.
 */
#include "app/app_services.h"

#include <gtest/gtest.h>

#include "app/prefs.h"
#include "fakes/fake_clock.h"
#include "fakes/memory_settings_store.h"

namespace {

TEST(AppServicesTest, AScopeInstallsItsSetAndPutsBackTheOneBefore) {
    EXPECT_EQ(AppServices::current().settings, nullptr);
    fakes::MemorySettingsStore outer, inner;
    fakes::FakeClock clock;
    {
        ScopedAppServices a{AppServices{.settings = &outer, .clock = &clock}};
        Prefs::Save("gsc", 1);
        {
            ScopedAppServices b{AppServices{.settings = &inner}};
            EXPECT_EQ(AppServices::current().clock, nullptr);  // a set is whole: nothing carries over
            Prefs::Save("gsc", 2);
        }
        EXPECT_EQ(AppServices::current().clock, &clock);
        EXPECT_EQ(Prefs::Load("gsc", 0), 1);
    }
    EXPECT_EQ(AppServices::current().settings, nullptr);
    EXPECT_EQ(AppServices::current().clock, nullptr);
    // The inner store keeps its own 2 while the outer one held 1, so the writes never mixed.
    EXPECT_EQ(inner.GetInt("gsc", 0), 2);
}

}  // namespace
