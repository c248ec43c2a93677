// The bridge stand-in knows QuitApp.quit and nothing else.
#include "services/android_bridge_stand_in.h"

#include <gtest/gtest.h>

namespace {

// The callback counts quits by reference, so the counter is declared before the bridge that keeps
// it.
TEST(AndroidBridgeStandIn, QuitAppQuitRunsTheQuitCallback) {
    int quits = 0;
    services::AndroidBridgeStandIn bridge([&] { ++quits; });
    auto quitApp = bridge.NewObject("com.tervane.library.quitapp.QuitApp");
    ASSERT_NE(quitApp, nullptr);
    EXPECT_EQ(quits, 0);  // making the object ends nothing
    quitApp->Call("quit");
    EXPECT_EQ(quits, 1);
}

TEST(AndroidBridgeStandIn, AnythingElseRaisesTheBridgeError) {
    int quits = 0;
    services::AndroidBridgeStandIn bridge([&] { ++quits; });
    // Class names must match exactly, upper and lower case included, and a wrong one already fails
    // in NewObject.
    for (const char* cls : {"com.tervane.library.quitapp.Other", "", "com.tervane.library.quitapp.quitapp"}) {
        EXPECT_THROW(bridge.NewObject(cls), platform::JavaBridgeError) << cls;
    }
    auto quitApp = bridge.NewObject("com.tervane.library.quitapp.QuitApp");
    // Here the object is real, so the error comes from Call instead.
    for (const char* method : {"Quit", "exit", ""}) EXPECT_THROW(quitApp->Call(method), platform::JavaBridgeError) << method;
    // A refused call must not run the callback either.
    EXPECT_EQ(quits, 0);
}

}  // namespace
