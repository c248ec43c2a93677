// Where the game finds its pictures and sounds: beside the binary in the build tree, under
// the binary's own prefix when installed (Debian's games layout: games/blockfall reads
// share/games/blockfall/assets), and the build's folder for anything else.
#include <gtest/gtest.h>

#include "fakes/temp_dir.h"
#include "launch/command_line.h"

namespace {

TEST(AssetsRoot, BesideTheBinaryThenUnderItsPrefixThenTheBuilds) {
    fakes::TempDir dir;
    const auto exe = dir / "prefix" / "games" / "blockfall";
    std::filesystem::create_directories(exe.parent_path());
    EXPECT_EQ(launch::AssetsRootFor(exe), BLOCKFALL_ASSETS_DIR);  // nothing installed: the build's
    const auto installed = dir / "prefix" / "share" / "games" / "blockfall" / "assets";
    std::filesystem::create_directories(installed);
    EXPECT_EQ(launch::AssetsRootFor(exe), installed.string());
    std::filesystem::create_directories(exe.parent_path() / "assets");
    EXPECT_EQ(launch::AssetsRootFor(exe), (exe.parent_path() / "assets").string());
}

}  // namespace
