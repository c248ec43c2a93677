/*
 * Holds the table of house promotions, the overlay's ready-made strings, and the rule that decides
 * which promotion an ad carries. An ad stores just an index into the table. PickLocked walks the
 * table from a cursor shared by all ads and uses Fits to pass over what the player already has;
 * RefitLocked applies the same test again when the player's setup changes.
 */
#include "services/local_ad_catalogue.h"

#include <iterator>

#include "services/local_ad_network.h"
#include "services/local_ad_view.h"

namespace services {

namespace {

// The lines name settings and boards in the options screen's words (a test holds them to it).
constexpr Promotion kCatalogue[] = {
    {"Bigger boards", "Play 12x24 and more in Options", "https://blockfall.example/boards", 0.28f, 0.50f, 0.92f,
     Promotion::Suggests::BiggerBoard, 12, 24},
    {"New block sets", "Choose your cells: five sets to try", "https://blockfall.example/blocks", 0.86f, 0.42f, 0.24f},
    {"Drop faster", "Turn on Instant drop in Options", "https://blockfall.example/options", 0.30f, 0.70f, 0.42f,
     Promotion::Suggests::InstantDrop},
    {"Small board, quick game", "Try 8x16 for a short break", "https://blockfall.example/boards/small", 0.62f, 0.36f,
     0.84f, Promotion::Suggests::SmallerBoard, 8, 16},
};
// The count also sizes the text arrays and wraps the cursor in PickLocked, so table and count must
// change together.
static_assert(std::size(kCatalogue) == kHousePromotions);

}  // namespace

HouseAdTexts::HouseAdTexts() {
    for (std::size_t i = 0; i < kHousePromotions; ++i) {
        titles[i] = kCatalogue[i].title;
        lines[i] = kCatalogue[i].line;
    }
    for (int i = 0; i <= kMaxCountdown; ++i) {
        closeIn[i] = "Close in " + std::to_string(i);
        rewardIn[i] = "Reward in " + std::to_string(i);
    }
}

const HouseAdTexts& OverlayTexts() {
    static const HouseAdTexts texts;
    return texts;
}

std::span<const Promotion> HouseCatalogue() { return kCatalogue; }

bool Fits(const Promotion& promotion, const PlayerSetup& setup) {
    // An unknown setup has zero cells, which lets both board promotions through. A 10x20 board has
    // 200 cells, so 12x24 (288) still counts as bigger, while a player already on 12x24 fails 288
    // < 288.
    const int cells = setup.columns * setup.rows, named = promotion.columns * promotion.rows;
    switch (promotion.suggests) {
        case Promotion::Suggests::Nothing: return true;
        case Promotion::Suggests::InstantDrop: return !setup.instantDrop;
        case Promotion::Suggests::BiggerBoard: return cells == 0 || cells < named;
        case Promotion::Suggests::SmallerBoard: return cells == 0 || cells > named;
    }
    return true;
}

// --- which promotion the network shows --------------------------------------------

std::size_t LocalAdNetwork::PickLocked() {
    // With the cursor at 2, instant drop on and a 10x20 board, entry 2 is passed over, entry 3 is
    // returned and the cursor becomes 4, which the modulo wraps to 0.
    for (std::size_t tried = 0; tried < kHousePromotions; ++tried) {
        const std::size_t i = (mNextPromotion + tried) % kHousePromotions;
        if (!Fits(kCatalogue[i], mSetup)) continue;
        mNextPromotion = i + 1;
        return i;
    }
    return mNextPromotion++ % kHousePromotions;
}

void LocalAdNetwork::RefitLocked() {
    for (const auto& ad : mBanners)
        if (ad->loaded && !Fits(kCatalogue[ad->promotion], mSetup)) ad->promotion = PickLocked();
    // The loaded flag is not tested here, because Show clears it when the ad opens.
    if (mOpen && !Fits(kCatalogue[mOpen->ad->promotion], mSetup)) mOpen->ad->promotion = PickLocked();
}

std::optional<std::size_t> LocalAdNetwork::openPromotion() const {
    std::lock_guard lock(mLock);
    if (!mOpen) return std::nullopt;
    return mOpen->ad->promotion;
}

std::optional<std::size_t> LocalAdNetwork::bannerPromotion() const {
    std::lock_guard lock(mLock);
    for (const auto& ad : mBanners)
        if (ad->visible && ad->loaded && !ad->destroyed) return ad->promotion;
    return std::nullopt;
}

}  // namespace services
