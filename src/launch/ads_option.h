#pragma once
// --ads, on the command line or in a recording's header: how the local ad network behaves.
#include <string>
#include <string_view>

#include "services/local_ad_network.h"

namespace launch {

// "off", or comma-separated key=value pairs of fill (0 to 1), latency (seconds, >= 0) and
// seed. Starts from what out holds; on a bad text returns false with a one-line message and
// leaves out as it was.
bool ParseAdsOption(std::string_view text, services::LocalAdConfig& out, std::string& error);

}  // namespace launch
