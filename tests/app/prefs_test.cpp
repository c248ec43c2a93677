/*
 * Checks how typed settings travel through Prefs into a store and back. Save puts a value into the
 * store's memory, Load reads it from there or falls back to the caller's default, and only
 * SaveToDisk moves it to the store's disk copy. The fixture gives each test a fresh in-memory
 * store, reached through the installed services, while the last test installs services without a
 * store.
 */
#include "app/prefs.h"

#include <gtest/gtest.h>

#include <variant>

#include "app/app_services.h"
#include "fakes/memory_settings_store.h"

namespace {

class PrefsTest : public testing::Test {
protected:
    fakes::MemorySettingsStore store;
    // Declared after the store because it holds its address, and so is taken down before it.
    ScopedAppServices services{AppServices{.settings = &store}};
};

TEST_F(PrefsTest, BoolIsStoredAsOneOrZero) {
    Prefs::Save("options_sound", true);
    Prefs::Save("options_immediate_block_fall", false);
    EXPECT_EQ(store.values().at("options_sound"), fakes::MemorySettingsStore::Value(1));
    EXPECT_EQ(store.values().at("options_immediate_block_fall"),
              fakes::MemorySettingsStore::Value(0));
}

// Only a stored 1 reads as true: 2 and -1 give false even with a default of true. The default
// counts only when the key is absent.
TEST_F(PrefsTest, BoolReadsTrueOnlyForOne) {
    struct Case {
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {std::nullopt, true, true},
        {std::nullopt, false, false},
        {1, false, true},
        {0, true, false},
        {2, true, false},
        {-1, true, false},
    };
    for (const Case& c : cases) {
        // Removes the previous row's value, so that a row with nothing stored really finds no key.
        store.DeleteKey("k");
        if (c.stored) store.SetInt("k", *c.stored);
        EXPECT_EQ(Prefs::Load("k", c.defaultValue), c.expected)
            << "stored " << c.stored.value_or(-999) << " default " << c.defaultValue;
    }
}

TEST_F(PrefsTest, EachTypeGoesToItsOwnKindOfValue) {
    Prefs::Save("i", 7);
    Prefs::Save("f", 1.0f);
    Prefs::Save("s", std::string("text"));
    // A literal converts to bool more readily than to std::string, so without handling of its own
    // it would be stored as 1.
    Prefs::Save("literal", "134424729000000000");
    EXPECT_EQ(store.values().at("i"), fakes::MemorySettingsStore::Value(7));
    EXPECT_EQ(store.values().at("f"), fakes::MemorySettingsStore::Value(1.0f));
    EXPECT_EQ(store.values().at("s"), fakes::MemorySettingsStore::Value(std::string("text")));
    EXPECT_EQ(store.values().at("literal"),
              fakes::MemorySettingsStore::Value(std::string("134424729000000000")));

    // The default's type picks the kind of value read; nullopt asks for a text.
    EXPECT_EQ(Prefs::Load("i", 0), 7);
    EXPECT_EQ(Prefs::Load("f", 0.f), 1.0f);
    EXPECT_EQ(Prefs::Load("s", std::nullopt), "text");
    EXPECT_EQ(Prefs::Load("literal", ""), "134424729000000000");
}

// With nullopt as the default, a caller can tell a missing key from any stored text.
TEST_F(PrefsTest, StringDefaultMayBeNull) {
    EXPECT_EQ(Prefs::Load("privacy_consent_given_at", std::nullopt), std::nullopt);
    EXPECT_EQ(Prefs::Load("privacy_consent_given_at", "none"), "none");
    Prefs::Save("privacy_consent_given_at", "134424729000000000");
    EXPECT_EQ(Prefs::Load("privacy_consent_given_at", std::nullopt), "134424729000000000");
}

TEST_F(PrefsTest, SaveChangesMemoryAtOnceButDiskOnlyOnSaveToDisk) {
    Prefs::Save("highscore_board_0", 1200);
    EXPECT_EQ(Prefs::Load("highscore_board_0", 0), 1200);
    EXPECT_EQ(store.saveCount(), 0);
    EXPECT_FALSE(store.OnDisk<int>("highscore_board_0"));

    Prefs::SaveToDisk();
    EXPECT_EQ(store.saveCount(), 1);
    EXPECT_EQ(store.OnDisk<int>("highscore_board_0"), 1200);

    // This 1500 is never flushed, so the restart brings back the 1200 on disk.
    Prefs::Save("highscore_board_0", 1500);
    store.Restart();  // the app died before the next flush
    EXPECT_EQ(Prefs::Load("highscore_board_0", 0), 1200);
}

TEST_F(PrefsTest, KeysAreStoredLiterally) {
    Prefs::Save("options_show_arrows_ui", false);
    // A single entry under the very same name rules out a prefix or a companion key.
    EXPECT_EQ(store.values().size(), 1u);
    EXPECT_TRUE(store.HasKey("options_show_arrows_ui"));
}

// The defaults differ from the values saved just before, 3 against 5 and true against false, so a
// value kept anywhere would show. Captured stderr must stay empty: a missing store is no error.
TEST(PrefsWithoutStoreTest, DoesNothingAndGivesDefaults) {
    ScopedAppServices none{AppServices{}};
    testing::internal::CaptureStderr();
    Prefs::Save("gsc", 5);
    Prefs::Save("options_sound", false);
    Prefs::SaveToDisk();
    EXPECT_EQ(Prefs::Load("gsc", 3), 3);
    EXPECT_EQ(Prefs::Load("options_speed", 1.5f), 1.5f);
    EXPECT_TRUE(Prefs::Load("options_sound", true));
    EXPECT_EQ(Prefs::Load("eu_user_confirmed_at", std::nullopt), std::nullopt);
    EXPECT_EQ(Prefs::Load("eu_user_confirmed_at", "x"), "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
