// A long headless run keeps only the recent sounds.
#include <gtest/gtest.h>

#include "backends/headless/headless_backend.h"

namespace {

// The bounds leave open how many sounds are kept, from 256 to 512, so the expected first clip is
// worked out from the size. With 300 kept it would be clip99700, since 100000 - 300 = 99700.
TEST(HeadlessSound, OnlyTheRecentSoundsAreKept) {
    engine::Engine e;
    backends::headless::HeadlessBackend backend(e);
    for (int i = 0; i < 100'000; ++i) backend.PlayOnce("clip" + std::to_string(i), 0.5f);
    EXPECT_LE(backend.played().size(), 512u);
    ASSERT_GE(backend.played().size(), 256u);
    EXPECT_EQ(backend.played().back().clip, "clip99999");
    const std::size_t n = backend.played().size();
    EXPECT_EQ(backend.played().front().clip, "clip" + std::to_string(100'000 - n));  // in order, none skipped
    backend.ClearPlayed();
    backend.PlayOnce("last", 0.3f);
    ASSERT_EQ(backend.played().size(), 1u);
    EXPECT_EQ(backend.played()[0].volume, 0.3f);
}

}  // namespace
