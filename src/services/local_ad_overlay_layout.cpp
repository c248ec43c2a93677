/*
 * Turns the ad network's state into a fresh list of overlay rectangles and texts in pixels, with
 * the origin at the bottom left. Collect holds mLock while it walks the banners and then the open
 * full-screen view, asking BannerRectLocked and CloseRectLocked for places and FitLocked for type
 * sizes. Later items lie over earlier ones, so backgrounds come before their text and the
 * full-screen view after the banners. closeButtonRect hands out the same rectangle that Collect
 * draws for the button.
 */
#include "services/local_ad_network.h"

#include <algorithm>
#include <cmath>

#include "services/local_ad_view.h"

namespace services {

// --- the overlay: where each view goes and what it draws --------------------------

void LocalAdNetwork::SetTextMeasure(platform::ITextRasterizer* text) {
    std::lock_guard lock(mLock);
    mText = text;
    // Remembered sizes came from the previous measurer, so they are dropped with it.
    mFitMemo = {};
}

// Returns the largest whole size, from want down to the readable floor, at which the text fits
// width. If none fits, the floor is returned and the text may run over. The caller holds mLock,
// which guards mText and the memo.
int LocalAdNetwork::FitLocked(const std::string& text, float wanted, float width) {
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    const int readable = std::max(kReadablePx, static_cast<int>(std::lround(kReadableUnits * unit)));
    const int want = std::max(readable, static_cast<int>(wanted));
    const int box = static_cast<int>(width);
    // Matched by the string's address, not its letters, so a text must stay put and unchanged
    // while its entry is in use.
    for (const FitMemo& m : mFitMemo)
        if (m.text == &text && m.wanted == want && m.width == box) return m.size;
    int size = want;
    // Without a measurer, 20 letters in a width of 200 need 210.8 at size 17 and 198.4 at 16, so
    // 16 is chosen if the floor allows it.
    for (; size > readable; --size) {
        // Bold type runs about 0.62 of its size a letter when nothing can measure it.
        const float wide = mText ? mText->Measure(text, size).width : 0.62f * static_cast<float>(size * text.size());
        if (wide <= width) break;
    }
    mFitMemo[mFitNext] = {&text, want, box, size};
    mFitNext = (mFitNext + 1) % mFitMemo.size();
    return size;
}

LocalAdNetwork::PixelRect LocalAdNetwork::BannerRectLocked(const Ad& ad) const {
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    PixelRect r;
    r.height = ad.heightPx;
    r.width = ad.size == platform::AdSize::SmartBanner
                  ? sw
                  : UnitsToPixels(static_cast<float>(platform::kMediumRectangleWidth), mScreen.dpi);
    switch (ad.position) {
        case platform::AdPosition::Custom:
            // Explicit positions are pixels from the top-left corner.
            r.x = static_cast<float>(ad.x);
            // Custom y is measured down from the top, so it is flipped: on a screen 800 high, y
            // 100 and height 50 give a bottom edge at 650.
            r.y = sh - static_cast<float>(ad.y) - r.height;
            break;
        case platform::AdPosition::Center:
            r.x = (sw - r.width) * 0.5f;
            r.y = (sh - r.height) * 0.5f;
            break;
        case platform::AdPosition::Top:
        case platform::AdPosition::TopLeft:
        case platform::AdPosition::TopRight:
            r.x = ad.position == platform::AdPosition::TopRight  ? sw - r.width
                  : ad.position == platform::AdPosition::TopLeft ? 0
                                                                 : (sw - r.width) * 0.5f;
            r.y = sh - r.height;
            break;
        // Bottom placements, and any position not named above, sit on the lower edge, centred
        // unless a corner was asked for.
        default:
            r.x = ad.position == platform::AdPosition::BottomRight  ? sw - r.width
                  : ad.position == platform::AdPosition::BottomLeft ? 0
                                                                    : (sw - r.width) * 0.5f;
            r.y = 0;
            break;
    }
    return r;
}

LocalAdNetwork::PixelRect LocalAdNetwork::CloseRectLocked() const {
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    const float w = 96 * unit, h = 40 * unit, margin = 16 * unit;
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    // Without a safe area the screen's top edge is used. On 1080x1920 at 320 dpi the unit is 2,
    // which puts the 192x80 button at x 856, y 1808.
    const float top = mScreen.safeArea.height > 0 ? mScreen.safeArea.y + mScreen.safeArea.height : sh;
    return {sw - w - margin, top - h - margin, w, h};
}

std::optional<LocalAdNetwork::PixelRect> LocalAdNetwork::closeButtonRect() const {
    std::lock_guard lock(mLock);
    if (!mOpen) return std::nullopt;
    return CloseRectLocked();
}

void LocalAdNetwork::Collect(std::vector<platform::AdOverlayItem>& out) {
    out.clear();
    // Items keep pointers to these strings, so the list must not outlive them.
    const HouseAdTexts& texts = OverlayTexts();
    std::lock_guard lock(mLock);
    const float unit = mScreen.dpi > 0 ? mScreen.dpi / 160.0f : 1.0f;
    auto add = [&](platform::AdOverlayKind kind, const PixelRect& r, float cr, float cg, float cb, float ca,
                   const std::string* text, int fontSize, int countdown = 0) {
        platform::AdOverlayItem item;
        item.kind = kind;
        item.x = r.x;
        item.y = r.y;
        item.width = r.width;
        item.height = r.height;
        item.r = cr;
        item.g = cg;
        item.b = cb;
        item.a = ca;
        item.text = text;
        item.fontSize = fontSize;
        item.countdown = countdown;
        out.push_back(item);
    };
    for (const auto& ad : mBanners) {
        if (!ad->visible || !ad->loaded || ad->destroyed) continue;
        const PixelRect r = BannerRectLocked(*ad);
        const Promotion& p = HouseCatalogue()[ad->promotion];
        add(platform::AdOverlayKind::Rect, r, p.r, p.g, p.b, 1, nullptr, 0);
        // The tag sits in the top left corner; the lines keep clear of it on both sides.
        const float tagW = 28 * unit, tagH = 16 * unit, side = tagW + 4 * unit;
        // Margins of 32 units on each side leave 236 of 300 pixels at 160 dpi; a banner narrower
        // than both gets 0, not a negative width.
        const float textW = std::max(0.0f, r.width - 2 * side);
        const std::string& title = texts.titles[ad->promotion];
        const std::string& line = texts.lines[ad->promotion];
        const float readable = std::max(static_cast<float>(kReadablePx), kReadableUnits * unit);
        if (ad->size == platform::AdSize::SmartBanner) {
            // Two lines need 0.24 of the height to reach the readable floor: with a floor of 12, a
            // height of 60 gives 14.4 and passes, 40 gives 9.6 and does not.
            if (r.height * 0.24f >= readable) {
                add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.45f, textW, r.height * 0.55f}, 1, 1, 1, 1,
                    &title, FitLocked(title, std::min(r.height * 0.36f, 22 * unit), textW));
                add(platform::AdOverlayKind::Text, {r.x + side, r.y, textW, r.height * 0.45f}, 1, 1, 1, 0.85f, &line,
                    FitLocked(line, std::min(r.height * 0.26f, 14 * unit), textW));
            } else {
                // Too low for two readable lines (a landscape phone, a small window): the line
                // alone, which says what the promotion offers.
                add(platform::AdOverlayKind::Text, {r.x + side, r.y, textW, r.height}, 1, 1, 1, 1, &line,
                    FitLocked(line, std::min(r.height * 0.5f, 16 * unit), textW));
            }
        } else {
            add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.5f, textW, r.height * 0.3f}, 1, 1, 1, 1,
                &title, FitLocked(title, std::min(r.height * 0.36f, 22 * unit), textW));
            add(platform::AdOverlayKind::Text, {r.x + side, r.y + r.height * 0.25f, textW, r.height * 0.2f}, 1, 1, 1, 0.85f,
                &line, FitLocked(line, std::min(r.height * 0.24f, 14 * unit), textW));
        }
        add(platform::AdOverlayKind::Text, {r.x + 2 * unit, r.y + r.height - tagH, tagW, tagH}, 1, 1, 1, 0.7f, &texts.adTag,
            static_cast<int>(std::max(readable, 11 * unit)));
    }
    if (!mOpen) return;
    const Ad& ad = *mOpen->ad;
    const float sw = static_cast<float>(mScreen.width), sh = static_cast<float>(mScreen.height);
    const Promotion& p = HouseCatalogue()[ad.promotion];
    // Opaque and as large as the screen, so it hides the banners added before it.
    add(platform::AdOverlayKind::Rect, {0, 0, sw, sh}, p.r * 0.35f, p.g * 0.35f, p.b * 0.35f, 1, nullptr, 0);
    add(platform::AdOverlayKind::Rect, {sw * 0.08f, sh * 0.3f, sw * 0.84f, sh * 0.4f}, p.r, p.g, p.b, 1, nullptr, 0);
    // Smaller type where a line would run past the card (a small window).
    add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.52f, sw * 0.84f, sh * 0.1f}, 1, 1, 1, 1,
        &texts.titles[ad.promotion], FitLocked(texts.titles[ad.promotion], 32 * unit, sw * 0.8f));
    add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.42f, sw * 0.84f, sh * 0.08f}, 1, 1, 1, 0.85f,
        &texts.lines[ad.promotion], FitLocked(texts.lines[ad.promotion], 18 * unit, sw * 0.8f));
    const bool video = ad.placement == AdPlacement::Video;
    if (video) {
        // Rounded up, so 0.2 seconds left still reads 1 and the reward text appears only once the
        // full length has elapsed.
        const int left = static_cast<int>(std::ceil(std::max(0.0f, kVideoLength - mOpen->elapsed)));
        add(platform::AdOverlayKind::Text, {sw * 0.08f, sh * 0.32f, sw * 0.84f, sh * 0.08f}, 1, 1, 1, 1,
            left > 0 ? &texts.rewardIn[std::min(left, HouseAdTexts::kMaxCountdown)] : &texts.rewarded, static_cast<int>(18 * unit));
    }
    // Marked as an ad as the banners are, in the corner facing the close button.
    const PixelRect close = CloseRectLocked();
    const float safeLeft = mScreen.safeArea.width > 0 ? mScreen.safeArea.x : 0.0f;
    add(platform::AdOverlayKind::Text, {safeLeft + 16 * unit, close.y, 40 * unit, close.height}, 1, 1, 1, 0.8f, &texts.adTag,
        static_cast<int>(16 * unit));
    const float closeAt = video ? kVideoLength : kCloseDelay;
    // Same rounding: a closing time of 5 with 2.3 elapsed gives 3, and 0 means the button is
    // ready.
    const int secondsLeft = static_cast<int>(std::ceil(std::max(0.0f, closeAt - mOpen->elapsed)));
    if (secondsLeft == 0 && (!mOutlineAfterKeysOnly || mOpen->keys)) {
        // The focus outline the game's own buttons wear, in its colour, just outside the button;
        // the button comes last, on top.
        const float t = std::max(2.0f, 3 * unit);
        // The top and bottom strips run t past each side to fill the corners; the side strips span
        // only the button's height, so none overlap.
        const PixelRect edges[] = {{close.x - t, close.y - t, close.width + 2 * t, t},
                                   {close.x - t, close.y + close.height, close.width + 2 * t, t},
                                   {close.x - t, close.y, t, close.height},
                                   {close.x + close.width, close.y, t, close.height}};
        for (const PixelRect& e : edges) add(platform::AdOverlayKind::Rect, e, 1.0f, 0.84f, 0.25f, 1, nullptr, 0);
    }
    // Dimmer while it counts down. The label index is capped at kMaxCountdown, but the item
    // carries the uncapped seconds.
    add(platform::AdOverlayKind::CloseButton, close, 0, 0, 0, secondsLeft > 0 ? 0.4f : 0.75f,
        secondsLeft > 0 ? &texts.closeIn[std::min(secondsLeft, HouseAdTexts::kMaxCountdown)] : &texts.close,
        static_cast<int>(14 * unit), secondsLeft);
}

}  // namespace services
