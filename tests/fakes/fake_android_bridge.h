#pragma once
// Records the Java objects made and the methods called ("Class.method"); raises
// JavaBridgeError for classes it was told are missing.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/android_bridge.h"

namespace fakes {

class FakeAndroidBridge : public platform::IAndroidBridge {
public:
    void MakeMissing(const std::string& className) { mMissing.insert(className); }

    std::unique_ptr<platform::IJavaObject> NewObject(const std::string& className) override {
        mCalls.push_back("new " + className);
        if (mMissing.count(className)) throw platform::JavaBridgeError("no Java class " + className);
        return std::make_unique<Object>(*this, className);
    }

    // "new com.x.Y", then "com.x.Y.quit", in call order.
    const std::vector<std::string>& calls() const { return mCalls; }

private:
    class Object : public platform::IJavaObject {
    public:
        Object(FakeAndroidBridge& owner, std::string className) : mOwner(owner), mClass(std::move(className)) {}
        void Call(const std::string& method) override { mOwner.mCalls.push_back(mClass + "." + method); }

    private:
        FakeAndroidBridge& mOwner;
        std::string mClass;
    };

    std::set<std::string> mMissing;
    std::vector<std::string> mCalls;
};

}  // namespace fakes
