#pragma once
// The game's own promotions, the words the ad overlay shows, and which promotion suits the
// player.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace services {

// What the player has on now, as far as our own promotions care; zero columns: not known.
struct PlayerSetup {
    bool instantDrop = false;
    int columns = 0, rows = 0;  // the board played
    bool operator==(const PlayerSetup&) const = default;
};

struct Promotion {
    // What a promotion asks of the player, so one that asks for what they have is not shown.
    enum class Suggests : std::uint8_t { Nothing,
                                         InstantDrop,
                                         BiggerBoard,
                                         SmallerBoard };
    const char* title;
    const char* line;  // the options screen's words for what it names
    const char* url;   // plain https addresses of our own pages
    float r, g, b;
    Suggests suggests = Suggests::Nothing;
    int columns = 0, rows = 0;  // the board it names
};
inline constexpr std::size_t kHousePromotions = 4;
std::span<const Promotion> HouseCatalogue();
// False for a promotion that suggests what the player already has: a setting that is on, the
// board they play, or a bigger (smaller) board to one who plays a bigger (smaller) one.
bool Fits(const Promotion& promotion, const PlayerSetup& setup);

// Texts the overlay points at: made once, so drawing a frame allocates nothing.
struct HouseAdTexts {
    static constexpr int kMaxCountdown = 9;
    std::string titles[kHousePromotions];
    std::string lines[kHousePromotions];
    std::string close = "Close";
    std::string closeIn[kMaxCountdown + 1];
    std::string rewardIn[kMaxCountdown + 1];
    std::string rewarded = "Reward earned";
    std::string adTag = "Ad";
    HouseAdTexts();
};
const HouseAdTexts& OverlayTexts();

}  // namespace services
