#include "backends/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// fontconfig is opened only when the usual places hold no font; asked directly, it must name
// the same font file (the test suite installs fonts-dejavu-core).
TEST(SdlText, FontconfigOpenedAtNeedFindsTheFontTheUsualPlacesHold) {
    const std::string usual = backends::sdl::SdlText::FindFontFile();
    ASSERT_FALSE(usual.empty());
    const std::string asked = backends::sdl::SdlText::AskFontconfig();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(std::filesystem::canonical(asked), std::filesystem::canonical(usual));
    EXPECT_EQ(backends::sdl::SdlText::AskFontconfig(), asked);  // a second ask: the library stays open
}

}  // namespace
