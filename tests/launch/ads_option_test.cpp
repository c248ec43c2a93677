// --ads: off, or fill, latency and seed, each checked; a bad text changes nothing.
#include "launch/ads_option.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using services::LocalAdConfig;

// Runs ParseAdsOption over a table of texts and compares the verdict, the error and the whole
// config. Each row starts from a fresh config, so a field the text does not name keeps its
// default: "latency=0" leaves fill at 1. Every refused row therefore expects the defaults, not
// off, fill 1 and latency 0.5.
TEST(AdsOption, Parsing) {
    const struct {
        const char* text;
        bool ok;
        bool off;
        double fill, latency;
    } cases[] = {
        {"off", true, true, 1, 0.5},
        {"fill=0.8,latency=0.5", true, false, 0.8, 0.5},
        {"latency=0", true, false, 1, 0},
        {"fill=0", true, false, 0, 0.5},
        {"fill=1.5", false, false, 1, 0.5},
        {"fill=-0.1", false, false, 1, 0.5},
        {"latency=nan", false, false, 1, 0.5},
        {"latency=2s", false, false, 1, 0.5},
        {"speed=3", false, false, 1, 0.5},
        {"fill", false, false, 1, 0.5},
        {"", false, false, 1, 0.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LocalAdConfig config;
        std::string error;
        EXPECT_EQ(launch::ParseAdsOption(c.text, config, error), c.ok);
        // An error text is there exactly when the option was refused.
        EXPECT_EQ(error.empty(), c.ok);
        EXPECT_EQ(config.off, c.off);
        EXPECT_DOUBLE_EQ(config.fill, c.fill);
        EXPECT_DOUBLE_EQ(config.latency, c.latency);
    }
}

}  // namespace
