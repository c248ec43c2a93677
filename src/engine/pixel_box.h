#pragma once
// Boxes of whole pixels with the origin at the top left, and how a frame's changed boxes are
// merged into the few a back end redraws. Shared by the desktop's and the page's dirty drawing.
#include <cstddef>
#include <vector>

namespace engine {

// x1 and y1 are one past the end.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long long area() const { return empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

PixelBox Union(const PixelBox& a, const PixelBox& b);
PixelBox Intersection(const PixelBox& a, const PixelBox& b);
inline bool Overlaps(const PixelBox& a, const PixelBox& b) { return !Intersection(a, b).empty(); }

// Drawing one more box costs about as much as this many more pixels in a box already drawn.
inline constexpr long long kBoxPixels = 4096;

// Merges boxes until at most maxBoxes remain, each time taking the pair whose union adds
// the least area; boxes whose union adds at most kBoxPixels are joined anyway.
void MergeBoxes(std::vector<PixelBox>& boxes, std::size_t maxBoxes);

}  // namespace engine
