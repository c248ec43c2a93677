#pragma once
#include <cstdint>

namespace platform {

// 100-nanosecond intervals since 1 January 1601 UTC.
using FileTime = std::int64_t;

class IClock {
public:
    virtual ~IClock() = default;
    virtual FileTime NowFileTime() const = 0;
};

}  // namespace platform
