#pragma once
// A few pieces drawn with a block set's pictures; the chosen set unless told one, read each
// time the preview shows, so a new choice shows on the way back to the screen.
#include <vector>

#include "engine/engine.h"
#include "engine/image.h"

class BlockSetPreview : public engine::Component {
    ENGINE_COMPONENT(BlockSetPreview)
public:
    // The set to draw; negative: the chosen one.
    int blockSet = -1;
    // One picture per cell and the piece family (picture index in the set) it shows.
    std::vector<engine::Ref<engine::Image>> cells;
    std::vector<int> families;

    void OnEnabled() override;
    ENGINE_REFS(cells)
};
