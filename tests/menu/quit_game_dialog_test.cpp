// Quitting from the menu: saved first, then the platform's quit class.
#include "menu_world.h"

#include "dialogs/quit_game_dialog.h"

namespace {

// Notes what was on disk when the quit class was made.
class WatchingBridge : public fakes::FakeAndroidBridge {
public:
    // Only a reference is kept, so the store must outlive the bridge.
    explicit WatchingBridge(fakes::MemorySettingsStore& store) : mStore(store) {}
    std::unique_ptr<platform::IJavaObject> NewObject(const std::string& className) override {
        // Read before the base call, so the value is noted even when making the object fails, and
        // it shows the disk as it was at that moment.
        launchesOnDisk = mStore.OnDisk<int>("gsc");
        return fakes::FakeAndroidBridge::NewObject(className);
    }
    // Stays empty until NewObject runs, which keeps "never called" apart from a stored number.
    std::optional<int> launchesOnDisk;

private:
    fakes::MemorySettingsStore& mStore;
};

class QuitGame : public MenuWorld {
protected:
    // Escape on the main screen is what brings up the quit dialog. A failed ASSERT leaves this
    // helper only, not the test.
    void OpenDialog() {
        Start();
        Escape();
        ASSERT_TRUE(Visible("QuitGameDialog"));
    }
    // The store belongs to the base fixture, so it is built before this member and destroyed after
    // it.
    WatchingBridge bridge{store};
};

TEST_F(QuitGame, QuitSavesThenCallsTheQuitClass) {
    // Installed before OpenDialog, so the menu starts with the bridge already in place, and kept
    // to the end of the test's scope.
    ScopedAppServices withBridge{AppServices{.settings = &store,
                                             .clock = &services.clock,
                                             .androidBridge = &bridge,
                                             .generalAnalytics = &analytics.general(),
                                             .standardAnalytics = &analytics.standard()}};
    OpenDialog();
    Press("QuitGameDialog/Panel/QuitButton");
    // The order matters: the object is made first, then its quit method is called.
    EXPECT_EQ(bridge.calls(), (std::vector<std::string>{"new com.tervane.library.quitapp.QuitApp",
                                                        "com.tervane.library.quitapp.QuitApp.quit"}));
    EXPECT_EQ(bridge.launchesOnDisk, 1);  // the counters reached the disk before the call
    EXPECT_FALSE(engine->quitRequested()) << "the quit class ends the app itself";
}

// A platform without the quit class: the error stops at the bridge call, the state is saved
// and the engine ends the app the way closing its window would, instead of std::terminate.
TEST_F(QuitGame, AMissingQuitClassEndsTheAppTheOrdinaryWay) {
    ScopedAppServices withBridge{AppServices{.settings = &store,
                                             .clock = &services.clock,
                                             .androidBridge = &bridge,
                                             .generalAnalytics = &analytics.general(),
                                             .standardAnalytics = &analytics.standard()}};
    bridge.MakeMissing(QuitGameDialog::QUIT_APP_CLASS);
    OpenDialog();
    // Opening the dialog must not ask for the end by itself, otherwise the check after the press
    // would prove nothing.
    EXPECT_FALSE(engine->quitRequested());
    // Capturing starts just before the press and ends at GetCapturedStderr, so the text searched
    // below comes from the press alone.
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(Press("QuitGameDialog/Panel/QuitButton"));
    const std::string said = testing::internal::GetCapturedStderr();
    // Only the attempt to make the object is recorded. No quit call follows, because there is no
    // object to call.
    EXPECT_EQ(bridge.calls(), (std::vector<std::string>{"new com.tervane.library.quitapp.QuitApp"}));
    EXPECT_EQ(store.OnDisk<int>("gsc"), 1);
    EXPECT_TRUE(engine->quitRequested());
    EXPECT_NE(said.find("no Java class com.tervane.library.quitapp.QuitApp"), std::string::npos) << said;
}

TEST_F(QuitGame, WithoutABridgeItOnlySaves) {
    // No bridge is installed in this test, so the press saves the start count of 1 and leaves the
    // player on the main screen.
    OpenDialog();
    Press("QuitGameDialog/Panel/QuitButton");
    EXPECT_EQ(store.OnDisk<int>("gsc"), 1);
    EXPECT_EQ(CurrentScreen(), kMainScreen);
}

TEST_F(QuitGame, CancelClosesTheDialog) {
    ScopedAppServices withBridge{AppServices{.settings = &store,
                                             .clock = &services.clock,
                                             .androidBridge = &bridge,
                                             .generalAnalytics = &analytics.general(),
                                             .standardAnalytics = &analytics.standard()}};
    OpenDialog();
    Press("QuitGameDialog/Panel/CancelButton");
    EXPECT_FALSE(dm().isActiveDialog());
    EXPECT_FALSE(Visible("QuitGameDialog"));
    // Cancelling must not even make the quit object, so the bridge's record stays empty.
    EXPECT_TRUE(bridge.calls().empty());
}

}  // namespace
