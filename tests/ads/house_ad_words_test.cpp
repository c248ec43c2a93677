// Our own promotions name settings and boards in the options screen's words.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "content/setting_labels.h"
#include "gameplay/board_geometry.h"
#include "menu/options_screen.h"
#include "services/local_ad_network.h"

namespace {

using services::Promotion;

int BoardTypeOf(int columns, int rows) {
    for (int t = 0; t < board_geometry::kBoardTypes; ++t)
        if (board_geometry::kBoardSizes[t].cols == columns && board_geometry::kBoardSizes[t].rows == rows) return t;
    return -1;
}

TEST(HouseAdWords, PromotionsUseTheOptionsScreensNames) {
    const std::regex boardLike(R"(\d+\s*[xX]\s*\d+)");
    for (const Promotion& p : services::HouseCatalogue()) {
        const std::string line = p.line;
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find("immediate"), std::string::npos);
        if (p.suggests == Promotion::Suggests::InstantDrop) {
            EXPECT_NE(line.find(content::setting_labels::kInstantDrop), std::string::npos);
        }
        // Every board named is written as the board size row writes it, and is the promotion's own.
        for (std::sregex_iterator it(line.begin(), line.end(), boardLike), end; it != end; ++it) {
            const int type = BoardTypeOf(p.columns, p.rows);
            ASSERT_GE(type, 0) << "names a board but says none";
            EXPECT_EQ(it->str(), OptionsScreen::BoardTypeText(type));
        }
        if (p.suggests == Promotion::Suggests::BiggerBoard || p.suggests == Promotion::Suggests::SmallerBoard) {
            EXPECT_NE(line.find(OptionsScreen::BoardTypeText(BoardTypeOf(p.columns, p.rows))), std::string::npos);
        }
    }
}

}  // namespace
