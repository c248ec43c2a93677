#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

// Raised when a Java class or method cannot be reached.
class JavaBridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IJavaObject {
public:
    virtual ~IJavaObject() = default;
    virtual void Call(const std::string& method) = 0;
};

class IAndroidBridge {
public:
    virtual ~IAndroidBridge() = default;
    virtual std::unique_ptr<IJavaObject> NewObject(const std::string& className) = 0;
};

}  // namespace platform
