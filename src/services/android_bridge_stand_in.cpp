#include "services/android_bridge_stand_in.h"

namespace services {

namespace {

class QuitApp final : public platform::IJavaObject {
public:
    // Keeps its own copy of the callback, so the object may outlive the bridge.
    explicit QuitApp(const std::function<void()>& quit) : mQuit(quit) {}
    void Call(const std::string& method) override {
        if (method != AndroidBridgeStandIn::QUIT_METHOD) {
            throw platform::JavaBridgeError(std::string("no method ") + method + " in " +
                                            AndroidBridgeStandIn::QUIT_APP_CLASS);
        }
        // With no callback set, the call does nothing.
        if (mQuit) mQuit();
    }

private:
    std::function<void()> mQuit;
};

}  // namespace

std::unique_ptr<platform::IJavaObject> AndroidBridgeStandIn::NewObject(const std::string& className) {
    if (className != QUIT_APP_CLASS) throw platform::JavaBridgeError("no Java class " + className);
    return std::make_unique<QuitApp>(mQuit);
}

}  // namespace services
