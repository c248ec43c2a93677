#pragma once
// The desktop's and headless runs' Android bridge: it knows the one Java class the game
// uses, whose "quit" ends the app the normal way through the quit callback.
#include <functional>
#include <memory>
#include <string>

#include "platform/android_bridge.h"

namespace services {

class AndroidBridgeStandIn final : public platform::IAndroidBridge {
public:
    static constexpr const char* QUIT_APP_CLASS = "com.tervane.library.quitapp.QuitApp";
    static constexpr const char* QUIT_METHOD = "quit";

    // quit runs the app's normal ending (quit notifications, analytics flushed, exit 0).
    explicit AndroidBridgeStandIn(std::function<void()> quit) : mQuit(std::move(quit)) {}

    // Any other class raises JavaBridgeError.
    std::unique_ptr<platform::IJavaObject> NewObject(const std::string& className) override;

private:
    std::function<void()> mQuit;
};

}  // namespace services
