#include "engine/pixel_box.h"

#include <algorithm>
#include <limits>

namespace engine {
namespace {

long long JoinCost(const PixelBox& a, const PixelBox& b) { return Union(a, b).area() - a.area() - b.area(); }

// Appends b to the first k boxes, first swallowing every box it joins for about the cost of a
// box of its own (a clip, a clear, the commands walked again, one more put to the server: on
// a falling piece's two rows each cell was drawn twice).
void Absorb(std::vector<PixelBox>& boxes, std::size_t& k, PixelBox b) {
    for (std::size_t j = 0; j < k;) {
        if (JoinCost(boxes[j], b) <= kBoxPixels) {
            b = Union(boxes[j], b);
            boxes[j] = boxes[--k];
            j = 0;  // the bigger box may now reach boxes already passed
        } else {
            ++j;
        }
    }
    boxes[k++] = b;
}

}  // namespace

PixelBox Union(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

PixelBox Intersection(const PixelBox& a, const PixelBox& b) {
    PixelBox r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    return r.empty() ? PixelBox{} : r;
}

void MergeBoxes(std::vector<PixelBox>& boxes, std::size_t maxBoxes) {
    maxBoxes = std::max<std::size_t>(maxBoxes, 1);
    std::size_t k = 0;  // boxes[0, k) are the merged ones; the rest are still to come
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox b = boxes[i];
        if (b.empty()) continue;
        Absorb(boxes, k, b);
        if (k <= maxBoxes) continue;
        std::size_t bestP = 0, bestQ = 1;
        long long best = std::numeric_limits<long long>::max();
        for (std::size_t p = 0; p < k; ++p) {
            for (std::size_t q = p + 1; q < k; ++q) {
                const long long cost = JoinCost(boxes[p], boxes[q]);
                if (cost < best) {
                    best = cost;
                    bestP = p;
                    bestQ = q;
                }
            }
        }
        const PixelBox joined = Union(boxes[bestP], boxes[bestQ]);
        // q goes first: p < q, so moving the last box into q's place leaves p where it was
        boxes[bestQ] = boxes[k - 1];
        --k;
        boxes[bestP] = boxes[k - 1];
        --k;
        Absorb(boxes, k, joined);
    }
    boxes.resize(k);
}

}  // namespace engine
