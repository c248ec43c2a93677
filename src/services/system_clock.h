#pragma once
#include "platform/clock.h"

namespace services {

// Wall clock in UTC as a file time.
class SystemClock final : public platform::IClock {
public:
    platform::FileTime NowFileTime() const override;
};

}  // namespace services
