/*
 * Answers text measurements from a map keyed by string and pixel size, and asks the page on a
 * miss. Measure is MeasureLines without the line skip, so both share the stored sizes.
 */
#include "backends/web/web_text.h"

#include <algorithm>

#include "backends/web/web_js.h"

namespace backends::web {
namespace {
constexpr int kMaxFontSize = 1024;
constexpr std::size_t kMaxEntries = 4096;  // a score counting up makes a new string a frame
}  // namespace

WebText::Size WebText::MeasureLines(std::string_view text, int fontSizePx) {
    if (text.empty() || fontSizePx <= 0) return {};
    fontSizePx = std::min(fontSizePx, kMaxFontSize);
    // KeyView lets a hit be found without building a string.
    if (auto it = mSizes.find(KeyView{text, fontSizePx}); it != mSizes.end()) return it->second;
    std::string copy(text);
    float out[3] = {0, 0, 0};
    bf_measure_text(copy.c_str(), fontSizePx, out);
    const Size size{out[0], out[1], out[2]};
    // A full map is emptied whole; texts still in use are measured again.
    if (mSizes.size() >= kMaxEntries) mSizes.clear();
    mSizes.emplace(Key{std::move(copy), fontSizePx}, size);
    return size;
}

platform::TextSize WebText::Measure(std::string_view text, int fontSizePx) {
    const Size s = MeasureLines(text, fontSizePx);
    return {s.width, s.height};
}

}  // namespace backends::web
