#pragma once
#include <string>

namespace platform {

// Opens a web address in the system's browser or store app; http and https only.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

}  // namespace platform
